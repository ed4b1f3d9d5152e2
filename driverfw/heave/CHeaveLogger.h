// Daily side files of the delayed ("true") heave that motion sensors deliver after the real-time heave: a
// text line per heave record and the raw sensor messages.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

// What a decoder hands to the logger; heaves and their RMS errors in metres.
struct HeaveRecord
{
    double trueHeave;
    double trueHeaveRms;
    double realHeave;
    double realHeaveRms;
    CVEKTime time;
};

class CHeaveLogger
{
public:
    // Reads the logger's options from the drivers' key, registryName, "Settings".
    CHeaveLogger(CString& registryName, bool defaultLogging);
    ~CHeaveLogger();
    CHeaveLogger(const CHeaveLogger&) = delete;
    CHeaveLogger& operator=(const CHeaveLogger&) = delete;

    // Opens the files on the first call and writes size bytes of raw to the binary file (nothing when size
    // lies beyond raw) and the record's line to the text file.
    void WriteRecord(const HeaveRecord* record, CByteArray& raw, int size);
    // Opens the files of the current UTC day ("folder/stem (dd-Mon-yyyy)" with ".txt" and ".bin") that the
    // options ask for; true when at least one is open. Refused while not active or while the folder or the
    // stem is empty.
    bool EnsureFilesOpen();
    void CloseFiles();
    void ReadSettings();
    // Puts the files into folder, named by nameFormat with the system's name in place of its "%s" and
    // made a valid file name.
    void Place(const CString& folder, const char* nameFormat, const CString& systemName);
    bool IsAppendMode() const;

    // 1: the files may be opened. Set from "LogAlways"; owners overwrite it after construction.
    int m_nActive = 1;
    // The first part of both file names.
    CString m_strFileName;
    // The folder of both files, without a trailing separator.
    CString m_strFolder;

private:
    enum Option
    {
        kAppend = 1,
        kText = 2,
        kBinary = 4,
    };

    bool OpenFile(CFile& file, const CString& path);
    // Writes at the end of the file, as one piece that other writers of the file do not split.
    static void Append(CFile& file, const void* data, UINT size, bool onlyWhenEmpty = false);

    bool m_defaultLogging = false;
    bool m_textOpen = false;
    bool m_binaryOpen = false;
    int m_options = kAppend | kText | kBinary;
    CString m_registryName;
    CFile m_textFile;
    CFile m_binaryFile;
};
