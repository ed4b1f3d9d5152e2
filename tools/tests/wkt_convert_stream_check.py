#!/usr/bin/python3
"""Checks how vek_wkt_convert reads standard input and writes standard output.

usage: wkt_convert_stream_check.py VEK_WKT_CONVERT WKT_FOLDER

The points are read and answered in blocks, yet every input line keeps its one output line, lines of any
length across the blocks and a last line without its line feed included, each number written as printf's
"%.10f %.10f %.4f" writes it. A user typing points sees each answer before typing the next; a refusal on
standard error follows the answer line it belongs to where both streams go to one place; a standard input
that cannot be read ends the tool with exit 2 and the reason instead of an empty success.
"""
import os
import random
import select
import subprocess
import sys
import tempfile

program, folder = sys.argv[1], sys.argv[2]
wgs84 = "@" + os.path.join(folder, "wgs84.wkt")
utm31 = "@" + os.path.join(folder, "wgs84_utm31.wkt")
failures = []


def fail(label, detail):
    failures.append(f"{label}: {detail}")


# Through the empty system each point comes back as written, so the expected text is Python's "%.10f",
# correctly rounded as printf's. Padding of every length moves the lines across the reads' block boundaries.
rng = random.Random(7)
points, lines, expected = [], [], []
for i in range(40000):
    x, y = rng.uniform(-1e7, 1e7), rng.uniform(-1e3, 1e3)
    height = rng.choice([0.0, rng.uniform(-1e4, 1e4), 2.5e-5, -0.0])
    if i % 5000 == 0:
        x, y = 1e300 * rng.choice([1, -1]), 0.03125
    padding = " " * rng.randrange(0, 40) + "\t" * rng.randrange(0, 3)
    lines.append(f"{padding}{x!r} {padding}{y!r} {height!r}{padding}")
    expected.append(f"{x:.10f} {y:.10f} {height:.4f}")
lines.append(" " * 200000 + "1.5 2.5")
expected.append("1.5000000000 2.5000000000 0.0000")
text = "\n".join(lines)  # no line feed after the last line
run = subprocess.run([program, wgs84, ""], input=text, capture_output=True, text=True)
got = run.stdout.splitlines()
if run.returncode != 0 or got != expected:
    first = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))
    fail("points in blocks", f"exit {run.returncode}, {len(got)} of {len(expected)} lines, first difference at "
         f"line {first}: {got[first:first + 1]} against {expected[first:first + 1]}; {run.stderr[:200]!r}")
print("points in blocks: checked")

# The same points with CR LF line ends, whose two bytes the reads' blocks split at some lines.
run = subprocess.run([program, wgs84, ""], input="\r\n".join(lines).encode(), capture_output=True)
got = run.stdout.decode().splitlines()
if run.returncode != 0 or got != expected:
    first = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))
    fail("CR LF points in blocks", f"exit {run.returncode}, {len(got)} of {len(expected)} lines, first "
         f"difference at line {first}: {got[first:first + 1]} against {expected[first:first + 1]}")
print("CR LF points in blocks: checked")

# A line ends at LF, at CR (an old Mac editor's file, a serial logger's) or at CR LF: each point keeps its own
# line, and no point's longitude becomes the height of the one before.
two_points = subprocess.run([program, wgs84, utm31], input=b"3 51\n4 52\n", capture_output=True).stdout
for label, text in [("CR", b"3 51\r4 52\r"), ("CR LF", b"3 51\r\n4 52\r\n"), ("CR, no end", b"3 51\r4 52"),
                    ("CR LF then CR", b"3 51\r\n4 52\r"), ("LF CR: a blank line between", b"3 51\n\r4 52\n")]:
    run = subprocess.run([program, wgs84, utm31], input=text, capture_output=True)
    if run.returncode != 0 or run.stdout != two_points or run.stderr:
        fail(f"line ends {label}", f"exit {run.returncode}, {run.stdout!r} against {two_points!r}, {run.stderr!r}")
print("line ends LF, CR and CR LF: checked")

# A height that is no number is no point, and neither is a line with a fourth field (cs2cs takes a fourth
# number as an epoch, which no transformation here runs), nor a number with a unit or a decimal comma, which
# read up to the letter or the comma would be another point: each answers "Not a point" in its place,
# standard error names the line, its number and why, and the run fails.
for label, line, said in [
        ("NaN height", "3 51 nan", "line 2: 3 51 nan: Not a point: the height nan is no finite number"),
        ("infinite height", "3 51 -inf", "line 2: 3 51 -inf: Not a point: the height -inf is no finite"),
        ("height beyond a double", "3 51 1e999", "line 2: 3 51 1e999: Not a point: the height 1e999 is no finite"),
        ("fourth field", "3 51 10 99", "line 2: 3 51 10 99: Not a point: a fourth field (99)"),
        ("fourth field, no number", "3 51 10 x", "line 2: 3 51 10 x: Not a point: a fourth field (x)"),
        ("height with a unit", "3 51 10m", "line 2: 3 51 10m: Not a point: the height 10m is no number"),
        ("height with a decimal comma", "3 51 10,5",
         "line 2: 3 51 10,5: Not a point: the height 10,5 is no number (the decimal separator is a point)"),
        ("latitude with a decimal comma", "3 51,5",
         "line 2: 3 51,5: Not a point: the y value 51,5 is no number (the decimal separator is a point)"),
        ("one field", "3", "line 2: 3: Not a point: one field (3)"),
        # A zero byte within a number: read up to it, the number would be another.
        ("zero byte in the height", "3 51 10\0junk", "line 2: 3 51 10: Not a point: field 3 holds a zero byte"),
        ("zero byte after the latitude", "3 51\0 7", "line 2: 3 51: Not a point: field 2 holds a zero byte"),
        # A long word is cut short in the reason as in the line's text, not written whole after it.
        ("long word", "y" * 200 + " 51",
         f"line 2: {'y' * 60}...: Not a point: the x value {'y' * 60}... is no number\n")]:
    run = subprocess.run([program, wgs84, utm31], input=f"3 52\n{line}\n3 52\n", capture_output=True, text=True)
    answers = run.stdout.splitlines()
    if (run.returncode != 1 or len(answers) != 3 or answers[1] != "Not a point" or answers[0] != answers[2]
            or f"vek_wkt_convert: {said}" not in run.stderr):
        fail(label, f"exit {run.returncode}, {run.stdout!r}, {run.stderr!r}")
print("heights that are no number and fourth fields: checked")

# One point typed at a time: its answer comes while standard input stays open.
typed = subprocess.Popen([program, wgs84, utm31], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, bufsize=1)
answers = []
for point in ("3 52", "not a point", "3 52 10"):
    typed.stdin.write(point + "\n")
    typed.stdin.flush()
    ready, _, _ = select.select([typed.stdout], [], [], 60)
    answers.append(typed.stdout.readline().strip() if ready else None)
typed.stdin.close()
typed.wait(60)
if None in answers or answers[1] != "Not a point" or not answers[0].startswith("500000.0000000000 "):
    fail("points typed one at a time", f"answers {answers}")
print("points typed one at a time: checked")

# Standard output and standard error to one file: each refusal stands right after its answer.
with tempfile.TemporaryFile() as both:
    subprocess.run([program, wgs84, utm31], input=b"3 52\nx y\n3 95\n3 51\n", stdout=both, stderr=both)
    both.seek(0)
    merged = both.read().decode().splitlines()
if len(merged) != 6 or merged[1] != "Not a point" or merged[2] != "vek_wkt_convert: line 2: x y: Not a point: the x value x is no number" \
        or not merged[4].startswith("vek_wkt_convert: line 3: 3 95: ") or merged[3] not in merged[4]:
    fail("answers and refusals in one file", f"{merged}")
print("answers and refusals in one file: checked")

# Deep in a long file the refusal names the line by its number, and keeps only the start of a long line's text.
long_line = "3 95 " + "0" * 200
run = subprocess.run([program, wgs84, utm31], input="3 52\n" * 99999 + "x y\n" + long_line + "\n",
                     capture_output=True, text=True)
said = run.stderr.splitlines()
if (run.returncode != 1 or len(said) != 2
        or said[0] != "vek_wkt_convert: line 100000: x y: Not a point: the x value x is no number"
        or not said[1].startswith(f"vek_wkt_convert: line 100001: {long_line[:60]}...: Transformation Failed")):
    fail("refusals in a long file", f"exit {run.returncode}, {said}")
print("refusals in a long file: checked")

# A folder as standard input cannot be read: that is no run without points.
with tempfile.TemporaryDirectory() as scratch:
    folder_input = os.open(scratch, os.O_RDONLY)
    run = subprocess.run([program, wgs84, utm31], stdin=folder_input, capture_output=True, text=True)
    os.close(folder_input)
if run.returncode != 2 or run.stdout or "standard input: Is a directory" not in run.stderr:
    fail("a folder as standard input", f"exit {run.returncode}, {run.stdout!r}, {run.stderr!r}")
print("a folder as standard input: checked")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
