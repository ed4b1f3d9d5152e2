// Holding the process log's file lines until a program can name its file.
#pragma once

namespace VLog
{
// On: while no file is open, the lines meant for it are kept (up to a megabyte) and written after the banner
// of the next file opened, and LogAlways opens no default file. Off, and at Stop: the kept lines are dropped.
// For a program that can name its log only once it has its settings.
void HoldLines(bool on);
} // namespace VLog
