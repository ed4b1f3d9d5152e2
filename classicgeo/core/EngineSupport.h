// Small services the classic engine keeps beside its geodetic computations.
#pragma once

// Sets whether the logger may show message boxes; returns the previous setting.
bool SetMessageBoxEnabled(bool enabled);
