#!/usr/bin/python3
"""Writes gpsdecode_reference.txt: the values gpsdecode -j (Debian gpsd-clients) reports for every distinct
GGA, RMC, GNS, GST, ZDA and HDT sentence with a valid checksum in logs/.

gpsdecode reports a fix only when a later sentence starts a new cycle, so each sentence is fed on its own
with what makes gpsdecode report it:
  HDT, GST  the sentence alone (an ATT or GST report);
  GGA, GNS, RMC  the sentence, then the same sentence one second later (a TPV report of its values);
  ZDA  the sentence, then two GGA sentences at its time and one second later (a TPV report whose date is
       the ZDA's and whose time is one second after it).
Each row is the sentence, a tab, and the reported values as key=value, with the keys:
  lat lon altMSL geoidSep track speed time heading rms major minor orient gstlat gstlon gstalt
Only values that do not depend on gpsd's patch level are written: no error estimates, no mode, and the
date as gpsd prints it (gpsd moves old dates by whole GPS week-number cycles of 1024 weeks).
VTG rows are absent: gpsdecode reports no value of a VTG sentence.
"""
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
TYPES = ("GGA", "RMC", "GNS", "GST", "ZDA", "HDT")
TPV_KEYS = ("lat", "lon", "altMSL", "geoidSep", "track", "speed", "time")
GST_KEYS = {"rms": "rms", "major": "major", "minor": "minor", "orient": "orient",
            "lat": "gstlat", "lon": "gstlon", "alt": "gstalt"}


def framed(body):
    x = 0
    for c in body:
        x ^= ord(c)
    return "$%s*%02X\r\n" % (body, x)


def valid(sentence):
    if not sentence.startswith("$") or "*" not in sentence:
        return False
    body, _, digits = sentence[1:].rpartition("*")
    try:
        expected = int(digits[:2], 16)
    except ValueError:
        return False
    x = 0
    for c in body:
        x ^= ord(c)
    return x == expected


def later(body, seconds):
    """The body with its first field, a time hhmmss[.ss], moved on by seconds; None past midnight."""
    fields = body.split(",")
    t = fields[1]
    if len(t) < 6 or not t[:6].isdigit():
        return None
    total = int(t[:2]) * 3600 + int(t[2:4]) * 60 + int(t[4:6]) + seconds
    if total >= 86400:
        return None
    fields[1] = "%02d%02d%02d%s" % (total // 3600, total // 60 % 60, total % 60, t[6:])
    return ",".join(fields)


def feed(sentence_type, body):
    if sentence_type in ("HDT", "GST"):
        return framed(body)
    if sentence_type in ("GGA", "GNS", "RMC"):
        second = later(body, 1)
        return framed(body) + framed(second) if second else None
    time = body.split(",")[1]
    second = later(body, 1)
    if not second:
        return None
    gga = "GPGGA,%s,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"
    return framed(body) + framed(gga % time) + framed(gga % second.split(",")[1])


def report(sentence_type, body):
    data = feed(sentence_type, body)
    if data is None:
        return None
    out = subprocess.run(["gpsdecode", "-j"], input=data.encode("latin-1"), capture_output=True, check=True)
    values = {}
    for line in out.stdout.decode().splitlines():
        r = json.loads(line)
        if sentence_type == "HDT" and r.get("class") == "ATT" and "heading" in r:
            values["heading"] = r["heading"]
        elif sentence_type == "GST" and r.get("class") == "GST":
            values.update({GST_KEYS[k]: v for k, v in r.items() if k in GST_KEYS})
        elif r.get("class") == "TPV":
            keys = ("time",) if sentence_type == "ZDA" else TPV_KEYS
            values.update({k: v for k, v in r.items() if k in keys})
    if not values:
        return None
    return "$%s\t%s" % (body, " ".join("%s=%s" % kv for kv in sorted(values.items())))


def main():
    tool = subprocess.run(["gpsdecode", "-V"], capture_output=True, text=True, check=True)
    version = (tool.stdout + tool.stderr).strip()
    wanted = []
    seen = set()
    for name in sorted(os.listdir(os.path.join(HERE, "logs"))):
        if not name.endswith(".log"):
            continue
        with open(os.path.join(HERE, "logs", name), encoding="latin-1") as log:
            for line in log:
                start = line.find("$")
                sentence = line[start:].rstrip("\r\n") if start >= 0 else ""
                kind = sentence[3:6]
                if kind in TYPES and valid(sentence) and sentence not in seen:
                    seen.add(sentence)
                    wanted.append((kind, sentence[1:sentence.rindex("*")]))
    with ThreadPoolExecutor(max_workers=3) as pool:
        rows = [r for r in pool.map(lambda w: report(*w), wanted) if r]
    with open(os.path.join(HERE, "gpsdecode_reference.txt"), "w", encoding="latin-1") as out:
        out.write("# made by gpsdecode_reference.py with %s\n" % version)
        for row in rows:
            out.write(row + "\n")
    print("%d sentences, %d reported" % (len(wanted), len(rows)), file=sys.stderr)


if __name__ == "__main__":
    main()
