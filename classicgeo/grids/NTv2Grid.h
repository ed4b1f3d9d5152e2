// An NTv2 grid (".gsb") as the classic datum shifts use it: geographic positions in radians shifted
// forward, or back by iteration, in the finest sub-grid that holds them.
#pragma once

#include "classicgeo/grids/Ntv2File.h"

#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>

class CEllipsoid;

class CNTv2Grid
{
public:
    CNTv2Grid() = default;

    // Reads GetNTv2FilePath of the name; status 12 on success, else the grid is reset.
    void Load(const CString& fileName);
    void Reset();
    int32_t GetStatus() const { return status; }

    // False, values unchanged, when the grid is not loaded or the position lies outside every sub-grid's
    // nodes.
    bool Shift(double& latitude, double& longitude) const;
    // The position whose shift gives the one passed, to 1e-12 radians; false, values unchanged, when a step
    // leaves the grid or the iteration does not converge within 20 steps.
    bool InverseShift(double& latitude, double& longitude) const;

    // Whether both semi-axes, as stored in axis units, lie within 0.001 of the file's source (or target)
    // ellipsoid; false when nothing is loaded.
    bool MatchesSourceEllipsoid(const CEllipsoid& ellipsoid) const;
    bool MatchesTargetEllipsoid(const CEllipsoid& ellipsoid) const;

private:
    int32_t status = -1;
    std::unique_ptr<Vek::classicgeo::Ntv2File> file;
};

// For a definition of method 12, loads a grid from its file name into the slot of a datum shift and returns
// 1, also when the load failed; 0 for an unknown id, another method or no slot.
int AttachNTv2Grid(int shiftId, std::unique_ptr<CNTv2Grid>* slot);
