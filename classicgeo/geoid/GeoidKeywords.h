// The keywords and display texts of the small codes a geoid or level model catalogue entry keeps: status,
// calculation kind, file option, unit, type and datum. The source-data codes use the model-file tables.
//
// Reading compares case-insensitively against the whole keyword; a text that matches none gives the
// table's fallback code. Writing and display give the table's fallback for a code the table lacks.
#pragma once

#include "platform/mfc/CString.h"

int ParseGeoidStatus(const CString& text);
int ParseCalcOption(const CString& text);
int ParseFileOption(const CString& text);
int ParseFileUnit(const CString& text);
int ParseFileType(const CString& text);
int ParseFileDatum(const CString& text);

CString GeoidStatusKeyword(int code);
CString CalcOptionKeyword(int code);
CString FileOptionKeyword(int code);
CString FileUnitKeyword(int code);
CString FileTypeKeyword(int code);
CString FileDatumKeyword(int code);

CString GeoidStatusName(int code);
CString CalcOptionDescription(int code);
CString FileOptionDescription(int code);
CString FileUnitDescription(int code);
CString FileTypeDescription(int code);
CString FileDatumDescription(int code);
