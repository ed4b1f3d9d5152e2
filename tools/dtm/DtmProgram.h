// vek_dtm's work: soundings into a new engine project, the link, contours, a profile, a drawing and heights.
#pragma once

namespace Vek::tools
{
// Runs vek_dtm on the arguments, reading positions from input and writing heights to output; gives the exit
// code.
int RunDtm(int argc, const char* const* argv, int input, int output);
} // namespace Vek::tools
