// Which family an observation definition's type belongs to, as the driver's channels and buffers ask it.
#pragma once

struct sObsDef;

// Every test is false for a null definition.
bool IsPositionObs(const sObsDef* definition);
bool IsNavObs(const sObsDef* definition);
bool IsUsblObs(const sObsDef* definition);
bool IsPitchRollHeaveObs(const sObsDef* definition);
// Values that wrap over a full circle.
bool IsAzimuthObs(const sObsDef* definition);
// Values over plus or minus half a circle.
bool IsSignedAngleObs(const sObsDef* definition);
// +1 for heights, -1 for depths, 0 for values that are neither.
int GetHeightObsSign(const sObsDef* definition);
