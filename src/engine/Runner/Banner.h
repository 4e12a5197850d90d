#pragma once

// The engine's name and version as shown at start-up and by `-version`.
const char* Runner_Banner();
const char* Runner_Version();
