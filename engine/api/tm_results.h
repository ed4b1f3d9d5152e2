// Results of the TM_ calls and the lock states they report.
#pragma once

// Every TM_ call returns one of these; outputs go through pointers and are written only on success.
constexpr int TM_OK = 0;
constexpr int TM_ERR_CONTEXT = 1;      // no context with that handle
constexpr int TM_ERR_NO_PROJECT = 2;   // the context holds no project
constexpr int TM_ERR_RECORD = 3;       // no live record with that handle
constexpr int TM_ERR_ARGUMENT = 4;     // an argument out of its range or a null output
constexpr int TM_ERR_FILE = 5;         // the file system refused a read or a write; errno says why
constexpr int TM_ERR_LOCKED = 6;       // another process holds the project
constexpr int TM_ERR_FORMAT = 7;       // the file is not a project of a version this engine reads
constexpr int TM_ERR_LIMIT = 8;        // the maximum number of objects or points is reached
constexpr int TM_ERR_NOT_FOUND = 9;    // no layer, point, definition or attribute of that name or number
constexpr int TM_ERR_TYPE = 10;        // the record is not of the type the call works on
constexpr int TM_ERR_END = 11;         // a walk or search found nothing more
constexpr int TM_ERR_NO_UNDO = 12;     // nothing to undo
constexpr int TM_ERR_UNSUPPORTED = 13; // a drawing format this system neither reads nor writes

// Lock states of TM_NewProject, TM_ReadProject and TM_WriteProject.
constexpr int TM_LOCK_NONE = 1;       // the project is free and now held by this context
constexpr int TM_LOCK_UNREADABLE = 2; // the lock file cannot be opened
constexpr int TM_LOCK_LOCAL = 3;      // another context of this process holds it
constexpr int TM_LOCK_OTHER = 4;      // another process holds it
constexpr int TM_LOCK_READING = 5;    // another process is reading it at this moment
constexpr int TM_LOCK_WRITING = 6;    // another process is writing it at this moment
