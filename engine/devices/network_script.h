// The network functions and the socket object of the script interface.
#pragma once

void RegisterNetworkScript();
