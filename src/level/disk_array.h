// A table of fixed-size records kept in a temporary file, with a window of them held in memory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <map>
#include <new>
#include <string>
#include <type_traits>

namespace torvek {

// Reports a fatal failure of a table, with the system's description of the last error, and ends
// the program with exit code 1. Defined beside the two tables, in disk_tables.cpp.
[[noreturn]] void errMsg(const char* text);

// The trace log "debug.dbg" in the folder where tables make their files. Tables made in the same
// folder share one open stream: the first one empties the file and opens it, and it stays open
// while any of them lives, so the lines of all tables land one after another instead of each
// table's own stream writing over the others'. Tables made in another folder have the log of that
// folder. Unlike the tables' files it keeps its name and stays after the program: it is for the
// user to read.
class DskTraceLog {
  public:
    static constexpr const char* kName = "debug.dbg";

    static std::ofstream& acquire() {
        Log& log = logs()[current_folder()];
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
    static std::string current_folder() {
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

    // The table's file, made in the current folder. Its name is removed as soon as it is made:
    // the file then lives exactly as long as a process holds it open, and the kernel frees it
    // however the program ends, killed included, so no file is ever left in the user's folder.
    // Everything the table does with its file goes through this descriptor.
    int fd = -1;
    std::ofstream& debugfile;
    // The name the file was made under, for the trace log; once the table is built it names
    // nothing, and opening it would make another file.
    char pathname[128];
    char debugname[128];
    T* data = nullptr;
    int size = 0;
    int memsize = 0;
    int memstart = 0;
    int increaseSize = 0;
    // The process whose file `fd` is. A forked child inherits the descriptor and so shares the
    // very file of its maker: a record the child wrote would change the maker's table under it.
    // The child's copy of the table therefore takes a file of its own before it first writes.
    pid_t owner = 0;

  private:
    // Byte position of a record; in 64 bits, so tables of more than 2 GB still find their records.
    static off_t place(int indx) { return static_cast<off_t>(indx) * static_cast<off_t>(sizeof(T)); }
    static int make_unnamed_file(char* name);
    static void write_bytes(int to, const char* bytes, std::size_t count, off_t at);
    static void read_bytes(int from, char* bytes, std::size_t count, off_t at);
    void write_records(int first, const T* records, int count) {
        write_bytes(fd, reinterpret_cast<const char*>(records), static_cast<std::size_t>(count) * sizeof(T),
                    place(first));
    }
    void read_records(int first, T* records, int count) {
        read_bytes(fd, reinterpret_cast<char*>(records), static_cast<std::size_t>(count) * sizeof(T), place(first));
    }
    void write_blank(int first, int count, const char* outofmemory);
    void own_file();
};

// Makes the file in the current folder and removes its name at once; returns its descriptor, or
// -1 with errno telling why.
template <class T>
int DskArray<T>::make_unnamed_file(char* name) {
    std::strcpy(name, "TXXXXXX");
    // Every signal that can be held off waits from the making of the name to its removal, so no
    // ending but SIGKILL can fall between the two and leave the name behind.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    // mkostemp picks the name and creates the file in one step, so no other program can take the
    // name in between; close-on-exec keeps a program started from this one from holding the file.
    int made = ::mkostemp(name, O_CLOEXEC);
    if (made >= 0 && ::unlink(name) != 0) {
        const int err = errno;
        ::close(made);
        errno = err;
        made = -1;
    }
    const int err = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    return made;
}

template <class T>
void DskArray<T>::write_bytes(int to, const char* bytes, std::size_t count, off_t at) {
    while (count > 0) {
        const ssize_t n = ::pwrite(to, bytes, count, at);
        if (n < 0 && errno == EINTR) continue;
        // A write that stops short has reached the end of the disk or of the file size allowed;
        // the write of the rest then fails with the reason.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) errMsg("Not enough room on HD for Virtual Mem");
        bytes += n;
        count -= static_cast<std::size_t>(n);
        at += n;
    }
}

template <class T>
void DskArray<T>::read_bytes(int from, char* bytes, std::size_t count, off_t at) {
    while (count > 0) {
        const ssize_t n = ::pread(from, bytes, count, at);
        if (n < 0 && errno == EINTR) continue;
        // The table reads only records it wrote, so a file that ends before them has lost them.
        if (n == 0) errno = EIO;
        if (n <= 0) errMsg("DskArray: can't read tmp file");
        bytes += n;
        count -= static_cast<std::size_t>(n);
        at += n;
    }
}

// Blank records go out a block at a time rather than one system call each.
template <class T>
void DskArray<T>::write_blank(int first, int count, const char* outofmemory) {
    constexpr int kBlock = 4096;
    const int block = std::clamp(count, 1, kBlock);
    T* blank = new (std::nothrow) T[static_cast<std::size_t>(block)]();
    if (blank == nullptr) errMsg(outofmemory);
    for (int done = 0; done < count; done += block) {
        write_records(first + done, blank, std::min(block, count - done));
    }
    delete[] blank;
}

// In the process that made the file, nothing to do. In a forked child, the records are copied to
// a file of the child's own, and the maker's file is never written by the child.
template <class T>
void DskArray<T>::own_file() {
    if (owner == ::getpid()) return;
    char name[sizeof pathname];
    const int own = make_unnamed_file(name);
    if (own < 0) errMsg("DskArray: can't open tmp file");
    char buffer[1 << 14];
    for (off_t at = 0, end = place(size); at < end;) {
        const auto n = static_cast<std::size_t>(std::min<off_t>(sizeof buffer, end - at));
        read_bytes(fd, buffer, n, at);
        write_bytes(own, buffer, n, at);
        at += static_cast<off_t>(n);
    }
    // Gives up only this process's hold on the maker's file.
    ::close(fd);
    fd = own;
    std::strcpy(pathname, name);
    owner = ::getpid();
}

template <class T>
DskArray<T>::DskArray(int sz, int msz, int incr) : debugfile(DskTraceLog::acquire()), owner(::getpid()) {
    std::strcpy(debugname, DskTraceLog::kName);
    fd = make_unnamed_file(pathname);
    if (fd < 0) errMsg("DskArray: can't open tmp file");

    size = sz;
    memsize = msz;
    increaseSize = incr;
    memstart = 0;

    write_blank(0, size, "DskArray Constructor: Out of memory ");
    debugfile << "Created virtual disk file " << pathname << "with size of " << size << std::endl;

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
    own_file();
    write_blank(size, increaseSize, "DskArray Increase : Out of memory ");
    size += increaseSize;
    debugfile << "Increase size to " << size << std::endl;
}

template <class T>
void DskArray<T>::swop(int indx) {
    own_file();
    // Every slot goes back, changed or not: the window does not track which records were written.
    write_records(memstart, data, memsize);
    debugfile << "Swopping with memstart " << memstart << std::endl;

    // The window starts at the record asked for, unless that would take it past the file's end.
    const int f = std::min(indx, size - memsize);
    if (f < 0 || f >= size) errMsg("DskArray: Indexing Error\n");
    read_records(f, data, memsize);
    debugfile << "Reading at index " << f << std::endl;
    memstart = f;
}

template <class T>
void DskArray<T>::widen(int records) {
    records = std::min(records, size);
    if (records <= memsize) return;
    T* wider = new (std::nothrow) T[static_cast<std::size_t>(records)]();
    if (wider == nullptr) errMsg("DskArray Increase : Out of memory ");
    own_file();
    write_records(memstart, data, memsize);
    read_records(0, wider, records);
    delete[] data;
    data = wider;
    memsize = records;
    memstart = 0;
    debugfile << "Widening window to " << memsize << std::endl;
}

template <class T>
DskArray<T>::~DskArray() {
    // Closing ends this process's hold on the file, which the kernel frees once no process holds
    // it. A forked child that never wrote closes its hold on its maker's file, which lives on.
    const bool made = owner == ::getpid();
    if (::close(fd) != 0 && made) errMsg("Can't close temp file");
    if (made) debugfile << "Closed temp" << std::endl;
    DskTraceLog::release(debugfile);
    delete[] data;
}

}  // namespace torvek
