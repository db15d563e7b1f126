Abort("failing_game stopped\n");
