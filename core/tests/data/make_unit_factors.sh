#!/usr/bin/env bash
# Writes unit_factors.txt: the factor of each unit type as GNU units computes it, with the survey unit the
# metre and the international foot. Run once with GNU Units (Debian package `units`); commit the output.
set -euo pipefail
cd "$(dirname "$0")"
{
  echo "# survey-unit type value; made by $0 with $(units --version | head -n 1)"
  while read -r survey type from to; do
    printf '%s %s %s\n' "$survey" "$type" "$(units -t -d 15 "$from" "$to")"
  done <<'LIST'
m 0 1m m
m 1 1ft m
m 3 1deg deg
m 4 1gon deg
m 5 1radian deg
m 6 1arcmin deg
m 7 1arcsec deg
m 9 1ms s
m 12 1rpm deg/s
m 13 1tonne/m^3 tonne/m^3
m 15 1m^3 m^3
m 17 1deg/gregorianyear deg/s
m 18 1deg/s deg/s
m 20 1m/s m/s
m 21 1ft/s m/s
m 22 1km/hr m/s
m 23 1mph m/s
m 24 1knot m/s
m 28 1atm bar
m 29 1psi bar
m 30 1Pa bar
m 31 1m/s^2 m/s^2
m 32 1microradian deg
m 33 1percent 1
m 34 1ppm 1
m 35 1ppb 1
ft 0 1m ft
ft 1 1ft ft
ft 13 1tonne/m^3 tonne/ft^3
ft 15 1m^3 ft^3
ft 20 1m/s ft/s
ft 21 1ft/s ft/s
ft 22 1km/hr ft/s
ft 23 1mph ft/s
ft 24 1knot ft/s
ft 31 1m/s^2 ft/s^2
LIST
} > unit_factors.txt
