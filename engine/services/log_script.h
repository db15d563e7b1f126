// OpenLog and the log object ("log") of the script interface.
#pragma once

void RegisterLogScript();
