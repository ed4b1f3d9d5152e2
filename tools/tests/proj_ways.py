"""PROJ's answer at each point and the way it took there (pyproj, in this process), which the checks of
vek_wkt_convert against PROJ hold its answers and its refusals to."""
import math

import pyproj


def proj_ways(source, target, points):
    """PROJ's answers a point as proj gives them, and a point the accuracy PROJ states for the operation it
    took there (negative where it states none, None where it took its ballpark). A point of three numbers
    carries its height through PROJ, whose datum shifts take it as ellipsoidal, and is answered with the
    height PROJ writes."""
    try:
        transformer = pyproj.Transformer.from_crs(source, target, always_xy=True)
    except pyproj.exceptions.ProjError:
        # PROJ finds no operation it can run between the two at all.
        return [None] * len(points), [-1.0] * len(points)
    answers, ways = [], []
    for point in points:
        x, y, *height = transformer.transform(*point, errcheck=False)
        if not (math.isfinite(x) and math.isfinite(y) and all(math.isfinite(h) for h in height)):
            answers.append(None)
            ways.append(-1.0)
            continue
        try:
            operation = transformer.get_last_used_operation()
        except pyproj.exceptions.ProjError:
            # A transformer of one operation records none as used: it is its own.
            operation = transformer
        answers.append((x, y, *height))
        # Between datums on one ellipsoid and different prime meridians PROJ's ballpark changes the prime
        # meridian alone, under the name "Transformation from ... to ...".
        ballpark = "Ballpark" in operation.description or "Transformation from " in operation.description
        ways.append(None if ballpark else operation.accuracy)
    return answers, ways
