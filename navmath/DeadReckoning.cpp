#include "navmath/DeadReckoning.h"

#include "navmath/AngleNormalize.h"
#include "navmath/Fresnel.h"
#include "navmath/GreatCircle.h"
#include "navmath/NavConstants.h"
#include "navmath/Sinc.h"

#include <cmath>

namespace
{
// Displacement after turning by turnRate * time at a speed: the chord of the arc, L sinc(turn/2)
// along the mean heading. Written for any turn, so that port turns and whole circles beyond a
// half turn come out right.
void ArcChord(double speed, double heading, double turnRate, double time, double& dEast, double& dNorth)
{
    const double turn = turnRate * time;
    const double chord = speed * time * Sinc(turn / 2.0 * NAV_RAD_PER_DEG, false);
    const double direction = (heading + turn / 2.0) * NAV_RAD_PER_DEG;
    dEast = chord * std::sin(direction);
    dNorth = chord * std::cos(direction);
}
} // namespace

bool MoveAlongBearing(double& east, double& north, double distance, double bearing, double scale)
{
    if (distance == 0.0 || scale == 0.0)
        return false;
    const double b = bearing * NAV_RAD_PER_DEG;
    east += distance * scale * std::sin(b);
    north += distance * scale * std::cos(b);
    return true;
}

bool MoveAlongBearingScaled(double& east, double& north, double distance, double bearing,
                            double metresPerEast, double metresPerNorth, double factor)
{
    if (std::fabs(metresPerEast) < 0.001 || std::fabs(metresPerNorth) < 0.001 || factor == 0.0 ||
        distance == 0.0)
        return false;
    const double b = bearing * NAV_RAD_PER_DEG;
    east += distance * factor * std::sin(b) / metresPerEast;
    north += distance * factor * std::cos(b) / metresPerNorth;
    return true;
}

bool MoveAlongArc(double& east, double& north, double speed, double heading, double turnRate, double time)
{
    if (time == 0.0 || speed == 0.0)
        return false;
    double dEast = 0.0, dNorth = 0.0;
    ArcChord(speed, heading, turnRate, time, dEast, dNorth);
    east += dEast;
    north += dNorth;
    return true;
}

bool MoveAlongArcScaled(double& east, double& north, double speed, double heading, double turnRate,
                        double metresPerEast, double metresPerNorth, double time)
{
    if (std::fabs(metresPerEast) < 0.001 || std::fabs(metresPerNorth) < 0.001 || time == 0.0 || speed == 0.0)
        return false;
    double dEast = 0.0, dNorth = 0.0;
    ArcChord(speed, heading, turnRate, time, dEast, dNorth);
    east += dEast / metresPerEast;
    north += dNorth / metresPerNorth;
    return true;
}

void TurnStep(double time, double lat, double lon, double heading, double course, double speed,
              double turnRate, double& newLat, double& newLon, double& newHeading, double& centreLat,
              double& centreLon)
{
    if (std::fabs(turnRate) < 0.01)
    {
        newHeading = heading;
        GreatCircleDestination(lat, lon, course, time * speed / NAV_SECONDS_PER_HOUR, newLat, newLon);
        GreatCircleDestination(lat, lon, course + (turnRate < 0.0 ? -90.0 : 90.0), 1000.0, centreLat,
                               centreLon);
        return;
    }
    const double omega = turnRate / 60.0;
    const double turned = time * omega;
    newHeading = NormalizeAngle360(heading + turned);
    const double radius = speed * 360.0 / (omega * NAV_TWO_PI * NAV_SECONDS_PER_HOUR);
    double beta = 0.0;
    GreatCircleDestination(lat, lon, course + 90.0, radius, centreLat, centreLon, beta);
    if (radius < 0.0)
        beta -= 180.0;
    GreatCircleDestination(centreLat, centreLon, NormalizeAngle360(beta - 90.0 + turned) - 90.0, radius,
                           newLat, newLon);
}

bool ConstantRateStep(double dt, double& lat, double& lon, double& value, double& heading, double& speed,
                      double valueRate, double acceleration, double headingRate)
{
    const double s = 0.5 * acceleration * dt * dt + speed * dt;
    if (s < 0.0)
        return false;
    GreatCircleDestination(lat, lon, heading, s / NAV_METRES_PER_NM, lat, lon);
    value += dt * valueRate;
    speed += dt * acceleration;
    heading += dt * headingRate;
    return true;
}

void DeadReckonStep(double dt, double& lat, double& lon, double& psi, double& u, double& v, double& omega,
                    double a, double b, double c)
{
    const double psi0 = psi, u0 = u, v0 = v, w = omega;
    const double psi1 = psi0 + w * dt + 0.5 * c * dt * dt;
    const double s0 = std::sin(psi0), c0 = std::cos(psi0);
    double east = 0.0, north = 0.0;
    if (std::fabs(c) > 1e-6)
    {
        // Clothoid: the heading is quadratic in time, so the displacement needs the Fresnel integrals.
        const double k = std::sqrt(NAV_PI * std::fabs(c));
        double C1 = 0, S1 = 0, C2 = 0, S2 = 0;
        FresnelIntegrals(w / k, C1, S1);
        FresnelIntegrals((w + c * dt) / k, C2, S2);
        const double dC = C1 - C2, dS = S1 - S2;
        const double phi = w * w / (2.0 * c) - psi0;
        const double P = w * a - u0 * c, Q = w * b - v0 * c;
        const double K = std::sin(phi) * Q + std::cos(phi) * P;
        const double J = std::sin(phi) * P - std::cos(phi) * Q;
        const double G = std::sqrt(NAV_PI) / std::pow(std::fabs(c), 1.5);
        const double s = c > 0.0 ? 1.0 : -1.0;
        const double ds = std::sin(psi1) - s0, dc = std::cos(psi1) - c0;
        east = G * (K * dS * s - J * dC) + (ds * b - dc * a) / c;
        north = G * (J * dS * s + K * dC) + (ds * a + dc * b) / c;
    }
    else if (std::fabs(w) > 1e-4)
    {
        const double psiE = psi0 + w * dt;
        const double se = std::sin(psiE), ce = std::cos(psiE);
        const double H = v0 * w + a, L = b - u0 * w;
        east = (se * b - ce * a) * dt / w + ((se - s0) * H + (ce - c0) * L) / (w * w);
        north = (se * a + ce * b) * dt / w + ((ce - c0) * H - (se - s0) * L) / (w * w);
    }
    else
    {
        const double dt2 = dt * dt / 2.0, dt3 = dt * dt * dt / 3.0;
        east = (u0 * s0 + v0 * c0) * dt + (a * s0 + b * c0) * dt2 +
               w * ((u0 * c0 - v0 * s0) * dt2 + (a * c0 - b * s0) * dt3);
        north = (u0 * c0 - v0 * s0) * dt + (a * c0 - b * s0) * dt2 -
                w * ((u0 * s0 + v0 * c0) * dt2 + (a * s0 + b * c0) * dt3);
    }
    u = u0 + a * dt;
    v = v0 + b * dt;
    omega = w + c * dt;
    psi = psi1;
    if (east == 0.0 && north == 0.0)
        return;
    const double distance = std::hypot(east, north);
    const double bearing = std::atan2(east, north) * NAV_DEG_PER_RAD;
    GreatCircleDestination(lat, lon, bearing, distance / NAV_METRES_PER_NM, lat, lon);
}
