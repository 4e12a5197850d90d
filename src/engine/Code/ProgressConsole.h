#pragma once
// The console that the start-up progress texts go to: the debug console when
// "-debugoutput" asked for it, else the silent one. Tests set their own.

struct tagIConsole;

tagIConsole& Runner_ProgressConsole();
void Runner_SetProgressConsole(tagIConsole* console);
