// The text dump of a project database file: its blocks, then its history list.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CStringArray.h"

void DumpDatabaseFile(CFile& file, CStringArray& lines);
