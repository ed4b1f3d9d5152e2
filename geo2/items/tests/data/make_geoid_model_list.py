#!/usr/bin/python3
"""Writes the geoid model list fixture GEOIDMODELS.xml and, read back with Python's xml.etree, the entries a
reader of the list keeps: geoid_model_list_expected.txt, one entry a line as 'field=text' pairs joined by
'|', the fields in the order they were first set.

The rules applied to the parsed tree: every element below the root with an "id" whose leading number lies
in 2..998 (a geoid model) or 1001..1998 (a level model) is an entry, whatever its name; its kind (field 27)
and its id text (field 0) come first, then the attributes epsg, method and status, then every descendant
element in document order whose name is a key and whose own leading text is not empty, a later one
replacing an earlier one. The other elements' descendants are candidates in turn.
Run with Debian's interpreter from this folder: /usr/bin/python3 make_geoid_model_list.py
"""
import re
import xml.etree.ElementTree as ET

LIST = """<?xml version="1.0" encoding="UTF-8"?>
<GEOIDMODELS version="2">
  <GeoidModel id="2" epsg="5773" method="bilinear" status="1" colour="red">
    <GeoidName>EGM96</GeoidName>
    <ShortName>egm</ShortName>
    <GeoidFile>egm96_15.gtx</GeoidFile>
    <FileType>gtx</FileType>
    <FileUnit>meter</FileUnit>
    <StDev>0.5</StDev>
  </GeoidModel>
  <GeoidModel id="998" epsg="1000"><epsg>5714</epsg><GeoidName/><DatumName>WGS 84</DatumName></GeoidModel>
  <GeoidModel id="999"><GeoidName>reserved</GeoidName></GeoidModel>
  <LevelModel id="1000"><GeoidName>reserved</GeoidName></LevelModel>
  <LevelModel id="1001" status=""><GeoidName>Level &amp; Lake</GeoidName><Mask>-999</Mask></LevelModel>
  <LevelModel id="1998"><FileOption>2</FileOption><CalcOption>1</CalcOption></LevelModel>
  <LevelModel id="1999"><GeoidName>reserved</GeoidName></LevelModel>
  <Group>
    <Model id=" 12abc"><GeoidName>Nested <Note>a note</Note>Outer</GeoidName><FileDatum>ETRS89</FileDatum></Model>
    <Model id="x7"><GeoidName>not a number</GeoidName></Model>
  </Group>
  <Other id="40" method="spline"><Wrap><GeoidFile>deep.bin</GeoidFile></Wrap><GeoidFile>later.bin</GeoidFile></Other>
</GEOIDMODELS>
"""

KEYS = {"GeoidName": 1, "epsg": 4, "method": 6, "DatumName": 11, "CalcOption": 18, "GeoidFile": 14,
        "FileOption": 15, "FileUnit": 16, "FileDatum": 7, "Mask": 20, "StDev": 26, "status": 2}


def leading_number(text):
    match = re.match(r"\s*([+-]?\d+)", text)
    return int(match.group(1)) if match else 0


def entries(element):
    for child in element:
        number = leading_number(child.get("id", ""))
        if child.get("id") and (2 <= number <= 998 or 1001 <= number <= 1998):
            fields = {27: "Geoid_Height_Model" if number < 1000 else "Height_Correction_Model", 0: child.get("id")}
            for name in ("epsg", "method", "status"):
                if child.get(name):
                    fields[KEYS[name]] = child.get(name)
            for descendant in child.iter():
                if descendant is not child and descendant.tag in KEYS and descendant.text:
                    fields[KEYS[descendant.tag]] = descendant.text
            yield fields
        else:
            yield from entries(child)


with open("GEOIDMODELS.xml", "w", encoding="utf-8") as out:
    out.write(LIST)
with open("geoid_model_list_expected.txt", "w", encoding="utf-8") as out:
    for fields in entries(ET.fromstring(LIST.encode("utf-8"))):
        out.write("|".join(f"{key}={value}" for key, value in fields.items()) + "\n")
