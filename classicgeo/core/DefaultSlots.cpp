/*
 * Keeps one shared ellipsoid and one shared projection for the whole process. Every public
 * function reaches its slot through an accessor holding a function-local static, which is created
 * on first use and so is ready even for callers that run during static initialisation.
 */
#include "classicgeo/core/DefaultSlots.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/projections/Projection.h"

namespace
{
std::shared_ptr<CEllipsoid>& EllipsoidSlot()
{
    static std::shared_ptr<CEllipsoid> slot;
    return slot;
}

std::shared_ptr<CProjection>& ProjectionSlot()
{
    static std::shared_ptr<CProjection> slot;
    return slot;
}

template <class T> bool Install(std::shared_ptr<T>& slot, std::shared_ptr<T> value)
{
    // The first value wins. Installing null into an empty slot returns true but leaves it empty,
    // so a later install still succeeds.
    if (slot)
        return false;
    slot = std::move(value);
    return true;
}
} // namespace

bool InstallDefaultEllipsoid(std::shared_ptr<CEllipsoid> ellipsoid)
{
    return Install(EllipsoidSlot(), std::move(ellipsoid));
}

bool SetDefaultEllipsoid(std::shared_ptr<CEllipsoid> ellipsoid)
{
    EllipsoidSlot() = std::move(ellipsoid);
    return true;
}

void ClearDefaultEllipsoid()
{
    EllipsoidSlot().reset();
}

const std::shared_ptr<CEllipsoid>& GetDefaultEllipsoid()
{
    // This is a reference to the slot itself: a later set or clear shows through it, so copy the
    // pointer to keep the object.
    return EllipsoidSlot();
}

bool InstallDefaultProjection(std::shared_ptr<CProjection> projection)
{
    return Install(ProjectionSlot(), std::move(projection));
}

bool SetDefaultProjection(std::shared_ptr<CProjection> projection)
{
    ProjectionSlot() = std::move(projection);
    return true;
}

void ClearDefaultProjection()
{
    ProjectionSlot().reset();
}

const std::shared_ptr<CProjection>& GetDefaultProjection()
{
    return ProjectionSlot();
}
