// Testing, setting and counting bits in status and validity flag words.
#pragma once

#include <cstdint>

// True when every bit of mask is set; a zero word or zero mask compares the two values directly.
bool IsFlagSet(uint32_t flags, uint32_t mask);
void SetFlag(uint32_t* word, uint32_t mask, bool set);
void SetFlagBits(uint32_t* word, uint32_t mask, bool set);
void SetFlagByte(uint8_t* word, uint8_t mask, bool set);
// Clears the mask when all its bits are set, sets all of them otherwise; returns the new state.
bool ToggleFlag(uint32_t* word, uint32_t mask);
int CountBits8(uint8_t value);
int CountBits16(uint16_t value);
