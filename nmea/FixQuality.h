// Fix-quality numbers, mode letters and navigation-status letters shared by the position sentences.
#pragma once

// The text of a fix-quality number 0 to 8, "Unknown quality indicator" for any other.
const char* GetFixQualityText(int quality);
const char* GetModeQualityText(char mode);
// N A D P R F E M S for 0 to 8, N for any other number; CharToMode maps exactly those upper-case letters
// back.
char ModeToChar(int quality);
int CharToMode(char mode);
// Qualities 1 to 5 are valid, ranked 4, 5, 3, 2, 1 from best: 1 when a is better or the only valid one,
// 2 when b is, 0 when both are the same valid quality, -1 when neither is valid.
int CompareFixQuality(int a, int b);
// S C U are 0 1 2; any other letter is 3, and any other number gives V.
int CharToNavStatus(char status);
char NavStatusToChar(int status);
