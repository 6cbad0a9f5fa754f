// Stored messages and mail packets for the talven-msg tests, written by the toolkit itself.
#pragma once

#include "fido/fido_message.h"

#include <cstdint>
#include <string>
#include <vector>

// A message dated 05 Mar 93 14:07:09, from Ann Sysop at `from` to Bob Hub at `to`, with the
// subject and text given and no attribute bits, times read, cost or reply links.
FidoMessage netmail(const char* from, const char* to, const char* subject, const char* text);

// Writes `message` as a stored message file at the host path `path`; fails the test when the
// toolkit reports an error.
void writeStoredMessage(FidoMessage& message, const std::string& path);

// A type 2 packet header of 58 bytes from 2:250/100 to 2:250/1.
std::string packetHeader();

// Writes a mail packet at the host path `path`: a 58-byte packet header, every message
// packed, and the closing zero word. Returns the offset at which each message begins.
std::vector<std::int64_t> writePacket(std::vector<FidoMessage>& messages, const std::string& path);
