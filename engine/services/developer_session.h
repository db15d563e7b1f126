// Developer mode's game loop: the game folder is watched while its game runs,
// and a saved change restarts the game in the same window (also from the
// error screen), or, when only the map file the map engine runs changed,
// reloads that map in place.
#pragma once

// Turns developer mode on for the whole program: watching starts with each
// game folder (WatchGameFolder), and the console overlay exists.
void StartDeveloperMode();

// Watches the working directory (the game folder) for as long as the game
// runs; the handler ends the running game so that it starts again (it is
// called from inside the message pump, wherever the game is).
using DeveloperRestartHandler = void (*)(void* data);
void WatchGameFolder(DeveloperRestartHandler handler, void* data);
void StopWatchingGameFolder(void* data);

// Called by each game run as it starts: a restart asked for earlier is done.
void DeveloperRunStarts();

// Checks the watched folder now (the message pump does so by itself).
void PollGameFolder();
