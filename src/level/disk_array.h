// A table of fixed-size records kept in a temporary file, with a window of them held in memory.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <ios>
#include <new>
#include <type_traits>

namespace torvek {

// Reports a fatal failure of a table, with the system's description of the last error, and ends
// the program with exit code 1. Defined beside the two tables, in disk_tables.cpp.
[[noreturn]] void errMsg(const char* text);

// The trace log "debug.dbg" beside the tables' temporary files. Tables made in the same folder
// share one open stream: the first one empties the file and opens it, and it stays open while any
// of them lives, so the lines of all tables land one after another instead of each table's own
// stream writing over the others'. Tables made in another folder have the log of that folder.
class DskTraceLog {
public:
    static constexpr const char* kName = "debug.dbg";

    static std::ofstream& acquire() {
        Log& log = logs()[currentfolder()];
        if (log.users++ == 0) {
            // Emptied first, then written at its end only: a second copy of the program started in
            // the same folder empties the log too, and each copy's lines must not then land in
            // the middle of the other's.
            std::ofstream(kName, std::ios::out | std::ios::trunc).close();
            log.stream.open(kName, std::ios::out | std::ios::app);
        }
        return log.stream;
    }
    static void release(std::ofstream& stream) {
        for (auto& [folder, log] : logs()) {
            if (&log.stream == &stream && --log.users == 0) log.stream.close();
        }
    }

private:
    struct Log {
        std::ofstream stream;
        int users = 0;
    };
    static std::string currentfolder() {
        std::error_code ec;
        return std::filesystem::current_path(ec).string();
    }
    // Built by the first table, so it is destroyed only after every table built at start-up.
    static std::map<std::string, Log>& logs() {
        static std::map<std::string, Log> all;
        return all;
    }
};

template <class T>
class DskArray {
    static_assert(std::is_trivially_copyable_v<T>, "records go to the file as their raw bytes");

public:
    DskArray(int sz, int msz, int incr);
    ~DskArray();
    DskArray(const DskArray&) = delete;
    DskArray& operator=(const DskArray&) = delete;

    // The reference holds until the next call that moves the window; take a field and call again.
    T& operator[](int indx);
    void increase();
    void swop(int indx);
    // Makes the window hold the first `records` records (at most the whole file), so that a
    // level whose records all fit is read and drawn without moving the window again.
    void widen(int records);

    std::fstream file;
    std::ofstream& debugfile;
    char pathname[128];
    char debugname[128];
    T* data = nullptr;
    int size = 0;
    int memsize = 0;
    int memstart = 0;
    int increaseSize = 0;
    int counter = 0;
    // The process that made the file. A copy of the table in a forked child process must leave
    // the file to its maker, or the child's exit would delete it under the running parent.
    pid_t owner = 0;

private:
    // Byte position of a record; in 64 bits, so tables of more than 2 GB still find their records.
    static std::streamoff place(int indx) {
        return static_cast<std::streamoff>(indx) * static_cast<std::streamoff>(sizeof(T));
    }
    void checkwrite() {
        if (file.fail()) errMsg("Not enough room on HD for Virtual Mem");
    }
    // Buffered records reach the disk only on a flush, so a full disk is found here, in the
    // operation that wrote them, rather than later at a seek whose failure would go unnoticed.
    void flushwrites() {
        file.flush();
        checkwrite();
    }
};

template <class T>
DskArray<T>::DskArray(int sz, int msz, int incr) : debugfile(DskTraceLog::acquire()), owner(::getpid()) {
    std::strcpy(pathname, "TXXXXXX");
    std::strcpy(debugname, DskTraceLog::kName);
    // mkstemp picks the name and creates the file in one step, so no other program can take the
    // name in between.
    const int fd = ::mkstemp(pathname);
    if (fd >= 0) {
        ::close(fd);
        file.open(pathname, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
        if (!file.is_open()) {
            const int err = errno;
            std::remove(pathname);
            errno = err;
        }
    }
    if (!file.is_open()) errMsg("DskArray: can't open tmp file");

    size = sz;
    memsize = msz;
    increaseSize = incr;
    memstart = 0;

    T* blank = new (std::nothrow) T();
    if (blank == nullptr) errMsg("DskArray Constructor: Out of memory ");
    file.seekp(0);
    for (counter = 0; counter < size; ++counter) {
        file.write(reinterpret_cast<const char*>(blank), sizeof(T));
        checkwrite();
    }
    flushwrites();
    debugfile << "Created virtual disk file " << pathname << "with size of " << size << std::endl;
    delete blank;

    data = new (std::nothrow) T[memsize]();
    if (data == nullptr) errMsg("DskArray Constructor: Out of memory ");
}

template <class T>
T& DskArray<T>::operator[](int indx) {
    if (indx < 0) errMsg("DskArray: Indexing Error - index less than zero \n");
    while (indx >= size) increase();
    if (indx < memstart || indx >= memstart + memsize) swop(indx);
    return data[indx - memstart];
}

template <class T>
void DskArray<T>::increase() {
    T* blank = new (std::nothrow) T();
    if (blank == nullptr) errMsg("DskArray Increase : Out of memory ");
    file.seekp(0, std::ios::end);
    for (counter = 0; counter < increaseSize; ++counter) {
        file.write(reinterpret_cast<const char*>(blank), sizeof(T));
        checkwrite();
    }
    flushwrites();
    size += increaseSize;
    debugfile << "Increase size to " << size << std::endl;
    delete blank;
}

template <class T>
void DskArray<T>::swop(int indx) {
    // Every slot goes back, changed or not: the window does not track which records were written.
    file.seekp(place(memstart));
    for (counter = 0; counter < memsize; ++counter) {
        file.write(reinterpret_cast<const char*>(&data[counter]), sizeof(T));
        checkwrite();
    }
    flushwrites();
    debugfile << "Swopping with memstart " << memstart << std::endl;

    // The window starts at the record asked for, unless that would take it past the file's end.
    const int f = std::min(indx, size - memsize);
    if (f < 0 || f >= size) errMsg("DskArray: Indexing Error\n");
    file.seekg(place(f));
    for (counter = 0; counter < memsize; ++counter) {
        file.read(reinterpret_cast<char*>(&data[counter]), sizeof(T));
    }
    debugfile << "Reading at index " << f << std::endl;
    memstart = f;
}

template <class T>
void DskArray<T>::widen(int records) {
    records = std::min(records, size);
    if (records <= memsize) return;
    T* wider = new (std::nothrow) T[static_cast<std::size_t>(records)]();
    if (wider == nullptr) errMsg("DskArray Increase : Out of memory ");
    file.seekp(place(memstart));
    for (counter = 0; counter < memsize; ++counter) {
        file.write(reinterpret_cast<const char*>(&data[counter]), sizeof(T));
        checkwrite();
    }
    flushwrites();
    file.seekg(place(0));
    for (counter = 0; counter < records; ++counter) {
        file.read(reinterpret_cast<char*>(&wider[counter]), sizeof(T));
    }
    delete[] data;
    data = wider;
    memsize = records;
    memstart = 0;
    debugfile << "Widening window to " << memsize << std::endl;
}

template <class T>
DskArray<T>::~DskArray() {
    file.close();
    if (owner == ::getpid()) {
        if (std::remove(pathname) != 0) errMsg("Can't close temp file");
        debugfile << "Closed temp" << std::endl;
    }
    DskTraceLog::release(debugfile);
    delete[] data;
}

}  // namespace torvek
