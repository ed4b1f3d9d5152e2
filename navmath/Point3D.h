// A point or vector of three doubles (x, y, z) that the rotation matrices act on.
#pragma once

struct sPoint3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
