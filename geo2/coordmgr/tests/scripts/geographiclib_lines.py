#!/usr/bin/python3
"""Reference values for the coordinate manager tests from GeographicLib's command-line tools
(TransverseMercatorProj, GeodSolve).

Usage: geographiclib_lines.py <tool> [tool options ...] -- "input line" ["input line" ...]
Prints the tool's output lines, one per input line.
"""
import subprocess
import sys


def main():
    args = sys.argv[1:]
    split = args.index("--")
    command, lines = args[:split], args[split + 1:]
    text = "".join(line + "\n" for line in lines)
    sys.stdout.write(subprocess.run(command, input=text, capture_output=True, text=True, check=True).stdout)


if __name__ == "__main__":
    main()
