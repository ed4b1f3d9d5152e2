// The process-wide default ellipsoid and projection that points made without one bind to.
//
// The slots share ownership with the points: clearing or replacing a default never invalidates a point
// made while it was installed. Plain process-wide state without a lock, set up and read on one thread.
#pragma once

#include <memory>

class CEllipsoid;
class CProjection;

// False, changing nothing, when a default is installed already.
bool InstallDefaultEllipsoid(std::shared_ptr<CEllipsoid> ellipsoid);
// Replaces whatever is installed.
bool SetDefaultEllipsoid(std::shared_ptr<CEllipsoid> ellipsoid);
void ClearDefaultEllipsoid();
const std::shared_ptr<CEllipsoid>& GetDefaultEllipsoid();

bool InstallDefaultProjection(std::shared_ptr<CProjection> projection);
bool SetDefaultProjection(std::shared_ptr<CProjection> projection);
void ClearDefaultProjection();
const std::shared_ptr<CProjection>& GetDefaultProjection();
