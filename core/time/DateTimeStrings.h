// Lenient readers of date and time-of-day texts into the time type.
#pragma once

#include "core/time/VEKTime.h"

#include <string>

// "250119", "25012019", "25.01.19", "2019-01-25": a first number up to 1000 is the day, followed by
// month and year; above 1000 it is the year, followed by month and day. Years up to 99 are 20xx. Numbers
// are held as 16-bit unsigned values. A text without a digit gives the unset time.
CVEKTime DateStringToTime(const std::string& text);
// "12:34:56.5", "123456.78", "1234", "123": hours, minutes and seconds separated by anything, or packed
// as h mm, hh mm, h mm ss, hh mm ss or hh mm ss.sss. Only the seconds of day of the result are meaningful.
// A text without a digit gives the unset time.
CVEKTime TimeStringToTime(const std::string& text);
// The seconds of day of TimeStringToTime; -1.0 for a text without a time.
double TimeStringToSeconds(const std::string& text);
