"""What the grid checks of vek_wkt_convert share: the reading of its output lines, and a scratch set-up (a
temporary folder with an EPSG dataset built from Debian's proj.db by the EPSG tests' builder, an empty grid
folder, and an environment in which no data folder of the suite holds a grid, so that only the grid folder a
check gives counts)."""
import os
import subprocess
import tempfile

scratch = tempfile.TemporaryDirectory()
dataset = os.path.join(scratch.name, "EPSGGeodeticDataset.db")
subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "epsg",
                                                 "vek_make_epsg_dataset.py"), dataset], check=True)
empty_grids = os.path.join(scratch.name, "no grids")
os.mkdir(empty_grids)
environment = dict(os.environ, VEK_COMMON_DOCUMENTS=os.path.join(scratch.name, "documents"),
                   VEK_PROGRAM_FILES_COMMON=os.path.join(scratch.name, "program files"),
                   XDG_DATA_HOME=os.path.join(scratch.name, "data"))
environment.pop("VEK_GRID_FOLDER", None)


def rows(stdout):
    """The first two numbers of each output line, None for a line that holds a status text instead."""
    result = []
    for line in stdout.splitlines():
        try:
            result.append(tuple(float(v) for v in line.split()[:2]))
        except ValueError:
            result.append(None)
    return result
