"""What the sweeps of vek_wkt_convert over the EPSG dataset share: running the program on a system pair,
either a process a pair or as jobs of vek_wkt_convert_jobs (the program's own run inside a process that
stays), reading its answers, classing a direction's answers against PROJ's, and cutting the geographic part
out of a projected system's WKT 1 text."""
import math
import os
import queue
import re
import subprocess
import tempfile
import threading

# Pairs run both through the program and as jobs, whose answers must be the same: the first ones, and one in
# every PROGRAM_CHECK_EVERY after them, where a job runs on the dataset the jobs before it kept open.
PROGRAM_CHECKS = 6
PROGRAM_CHECK_EVERY = 100

# The sweeps share pyproj's global context, which is not thread safe: a worker that asks PROJ holds this lock.
# Without it two workers' transformers once gave a point back unchanged as PROJ's answer.
proj_lock = threading.Lock()


def points_text(points):
    return "".join(" ".join(repr(v) for v in point) + "\n" for point in points)


def parsed(line, count=2):
    """The first count numbers of an output line, None for a refused point (a status text or a non-number)."""
    try:
        values = tuple(float(v) for v in line.split()[:count])
    except ValueError:
        return None
    return values if len(values) == count and all(math.isfinite(v) for v in values) else None


def geographic_part(wkt):
    start = wkt.index("GEOGCS[")
    depth = 0
    for i in range(start, len(wkt)):
        depth += {"[": 1, "]": -1}.get(wkt[i], 0)
        if depth == 0 and wkt[i] == "]":
            return wkt[start:i + 1]
    raise ValueError("no GEOGCS")


class Runner:
    """Runs vek_wkt_convert on a system pair: through the program, or as one job of a vek_wkt_convert_jobs
    process (one a worker), some of which are held to the program's own answers, messages and exit code."""

    def __init__(self, program, jobs_program, workers, environment=None):
        self.program = program
        self.environment = environment
        self.scratch = tempfile.TemporaryDirectory()
        self.free = queue.Queue()
        self.ran = 0
        self.lock = threading.Lock()
        self.mismatches = []
        self.jobs = bool(jobs_program)
        if jobs_program:
            for worker in range(workers):
                process = subprocess.Popen([jobs_program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           text=True, env=environment)
                self.free.put((worker, process))

    def program_run(self, arguments, text):
        done = subprocess.run([self.program, *arguments], input=text, capture_output=True, text=True,
                              env=self.environment)
        return done.stdout, done.returncode, done.stderr

    def run(self, arguments, text):
        """The program's standard output, exit code and standard error."""
        if not self.jobs:
            return self.program_run(arguments, text)
        # A job is one line of fields apart by tabs.
        if any(c in argument for argument in arguments for c in "\t\n"):
            raise ValueError(f"an argument with a tab or a line break cannot be a job's: {arguments}")
        worker, process = self.free.get()
        try:
            files = [os.path.join(self.scratch.name, f"{worker}.{name}") for name in ("in", "out", "err")]
            with open(files[0], "w") as points:
                points.write(text)
            process.stdin.write("\t".join(files + list(arguments)) + "\n")
            process.stdin.flush()
            code = int(process.stdout.readline())
            with open(files[1]) as out, open(files[2]) as err:
                answer = out.read(), code, err.read()
        finally:
            self.free.put((worker, process))
        with self.lock:
            check = self.ran < PROGRAM_CHECKS or self.ran % PROGRAM_CHECK_EVERY == 0
            self.ran += 1
        if check:
            done = self.program_run(arguments, text)
            if done != answer:
                self.mismatches.append(f"{arguments[-1][:60]}: the program answers {done[1]} {done[0][:200]!r} "
                                       f"{done[2][:200]!r}, the job {answer[1]} {answer[0][:200]!r} "
                                       f"{answer[2][:200]!r}")
        return answer

    def answers(self, arguments, points, count=2):
        """Our answer a line of output (None where refused), the exit code and standard error; count numbers
        of each line are read (3 with the height)."""
        stdout, code, stderr = self.run(arguments, points_text(points))
        return [parsed(line, count) for line in stdout.splitlines()], code, stderr

    def close(self):
        while not self.free.empty():
            _, process = self.free.get()
            process.stdin.close()
            process.wait()


# A line of a refused point that says no more than the transformer's status.
BARE = re.compile(r"^vek_wkt_convert: line [0-9]+: [^:]*: [A-Z][A-Za-z ]*$")


def named(stderr):
    """Whether every refusal on standard error says why: a bare status line is never a reason, whatever
    other lines say."""
    lines = stderr.splitlines()
    return bool(lines) and not any(BARE.match(line) for line in lines)


# A point's refusal: the program, the point's line, then the status text and its reason.
POINT_LINE = re.compile(r"^vek_wkt_convert: line [0-9]+: -?[0-9][^:]*: (.*)$")


def reasons(stderr):
    """The refusals' reasons on standard error, without the points, in order and each once."""
    found = []
    for line in stderr.splitlines():
        point = POINT_LINE.match(line)
        if point and point.group(1) not in found:
            found.append(point.group(1))
    return found


def classify_direction(points, got, expected, status, stderr, distance, tolerance, unit):
    """The class of one direction and, for one that is not equal, what is: equal when every point is within
    the tolerance of PROJ's answer; refused when the points it answers are, and it refuses the others with
    exit 1 and a reason on standard error; wrong otherwise, a point answered where PROJ gives none among it."""
    bad = []
    refused = 0
    for point, g, e in zip(points, got, expected):
        if g is None:
            refused += 1
        elif e is None:
            bad.append(f"{point} gave {g}, PROJ gives none")
        elif distance(g, e) > tolerance:
            bad.append(f"{point} gave {g}, PROJ {e} ({distance(g, e):.2e} {unit})")
    if status not in (0, 1):
        return "wrong", f"exit {status}: {stderr.strip()}"
    if bad:
        return "wrong", "; ".join(bad[:2]) + (f" (stderr: {stderr.strip()[:300]})" if stderr else "")
    if refused == 0:
        return "equal", ""
    if status == 1 and named(stderr):
        return "refused", stderr.strip().splitlines()[0]
    return "wrong", f"{refused} points refused without a reason: {stderr.strip()[:300]}"
