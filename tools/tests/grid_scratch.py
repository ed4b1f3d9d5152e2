"""The scratch set-up of the grid checks of vek_wkt_convert: a temporary folder with an EPSG dataset built
from Debian's proj.db by the EPSG tests' builder, an empty grid folder, and an environment in which no data
folder of the suite holds a grid, so that only the grid folder a check gives counts."""
import os
import subprocess
import tempfile

scratch = tempfile.TemporaryDirectory()
dataset = os.path.join(scratch.name, "EPSGGeodeticDataset.db")
subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "epsg",
                                                 "tests", "make_epsg_dataset.py"), dataset], check=True)
empty_grids = os.path.join(scratch.name, "no grids")
os.mkdir(empty_grids)
environment = dict(os.environ, VEK_COMMON_DOCUMENTS=os.path.join(scratch.name, "documents"),
                   VEK_PROGRAM_FILES_COMMON=os.path.join(scratch.name, "program files"),
                   XDG_DATA_HOME=os.path.join(scratch.name, "data"))
environment.pop("VEK_GRID_FOLDER", None)
