#pragma once
// Our stand-in for the multimedia command-string interface that CD audio
// and the older music functions speak. There is no such service here, and
// nothing behind it runs: "cdaudio" answers as a machine without a drive
// ("false" for media present, 0 for counts and positions), every other
// device (music files among them) is refused with an error text. Script
// text sent through MCI_command therefore reaches nothing. The commands
// are recorded, so that callers can be checked.

#include <cstdint>
#include <string>
#include <vector>

// Sends one command. The reply (at most replySize - 1 characters and a
// zero) goes to `reply` when it is given. 0 on success, else an error code.
uint32_t Mci_SendString(const char* command, char* reply, uint32_t replySize);
// The text of an error code (at most size - 1 characters); false for 0.
bool Mci_GetErrorString(uint32_t error, char* text, uint32_t size);

// Tests stand a device of their own in for the built-in answers: it gets
// every command and answers it (null puts the built-in answers back).
using MciTestDevice = uint32_t (*)(const std::string& command, std::string* reply);
void Mci_SetTestDevice(MciTestDevice device);

// The last commands sent, oldest first.
std::vector<std::string> Mci_CommandLog();
void Mci_ClearCommandLog();
