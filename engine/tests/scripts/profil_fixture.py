#!/usr/bin/python3
"""Writes river cross-section profile tables (semicolon-separated, decimal commas, Latin-1, CRLF) for the
profile import tests.

Usage: profil_fixture.py FOLDER

Writes into FOLDER:
  river.txt      two two-point profiles P1 (y = 200) and P2 (y = 300) from x = 100.5 to 110.5, a single point,
                 a single point without an easting, a route of four points at river km 10.0 to 10.3, a data
                 line too short for the header's columns and a line of four fields
  described.txt  one profile whose ends differ in low water and code, with a depth, a station, a section
                 and a name of 100 characters
"""
import os
import sys


def write(folder, name, rows):
    with open(os.path.join(folder, name), "wb") as out:
        out.write("".join(row + "\r\n" for row in rows).encode("latin-1"))


def main():
    folder = sys.argv[1]
    write(folder, "river.txt", [
        "Typ;Name;Rechtsw;Hochw;Hoehe;StromKm",
        "2;P1;100,5;200;1;10,000",
        "4;P1;110,5;200;1;10,010",
        "2;P2;100,5;300;2;10,100",
        "4;P2;110,5;300;2;10,110",
        "1;S1;500;600;5;0",
        "1;;0;200;5;0",
        "2;R1;0;0;0;10,0",
        "3;R1;100;0;0;10,1",
        "3;R1;200;0;0;10,2",
        "4;R1;300;0;0;10,3",
        "1;;0;200;5",
        "1;2;3;4",
    ])
    long_name = "N" * 100
    write(folder, "described.txt", [
        "Typ;Name;Rechtsw;Hochw;Hoehe;StromKm;RNW;Tiefe;Station;Code;Abschnitt;Ufer",
        "2;%s;0;0;0;1,0;2,5;0;0;3;Ost;Links" % long_name,
        "4;%s;10;0;0;1,01;2,7;4,25;12,5;4;West \xdcfer;Rechts" % long_name,
    ])


if __name__ == "__main__":
    main()
