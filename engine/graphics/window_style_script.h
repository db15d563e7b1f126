// The window style object ("windowstyle") of the script interface,
// LoadWindowStyle and GetSystemWindowStyle.
#pragma once

void RegisterWindowStyleScript();
