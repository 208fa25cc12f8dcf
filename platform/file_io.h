// Every file the game reads or writes goes through here: whole files read with a bound and only
// when they are regular files; files written whole under a new temporary name and renamed into
// place; the advisory lock of the high-score table. The system calls beneath are one table, so
// that a test can make any of them fail, or stop the program at any of them; a call that a signal
// cuts short is made again (Retry).
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::files {

// The most each kind of file may hold. A file over its bound is refused unread.
// The font's table takes the 202 glyphs of codes 32 to 233 (12,928 bytes); a font may carry the
// glyphs of every code up to 255, 224 of 64 bytes, which are left out.
constexpr std::size_t FontFileLimit = 224 * 64;
// A palette is its first 768 bytes, red, green and blue of 256 entries; nothing further is read.
constexpr std::size_t PaletteFileBytesRead = 768;
constexpr std::size_t PictureFileLimit = 1024 * 1024;  // a 320 x 200 picture is far smaller
// Ten entries of two fields of at most 255 characters are 5,120 bytes; what follows the
// end-of-file byte means nothing, and is allowed up to this size.
constexpr std::size_t ScoreFileLimit = 64 * 1024;
constexpr std::size_t ScriptFileLimit = 16 * 1024 * 1024;

// The calls beneath. Each returns a negative error number (-errno) on failure.
struct FileCalls {
  // Opens without waiting (a FIFO without a writer does not block); read only, or read and write.
  int (*OpenForReading)(const char* name);
  int (*OpenForReadingAndWriting)(const char* name);
  // The size of an open regular file, or NotARegularFile for anything else.
  std::int64_t (*RegularFileSize)(int handle);
  // A new file, never one that exists and never through a link: O_EXCL and O_NOFOLLOW, mode 0644
  // under the umask. -EEXIST when the name is taken.
  int (*CreateNew)(const char* name);
  // The lock file, created when missing (mode 0644), never through a link.
  int (*OpenLockFile)(const char* name);
  // An exclusive advisory lock, taken only when it is free: -EWOULDBLOCK while another holds it.
  int (*Lock)(int handle);
  std::ptrdiff_t (*Read)(int handle, void* bytes, std::size_t count);  // 0 at the end
  std::ptrdiff_t (*Write)(int handle, const void* bytes, std::size_t count);
  int (*Flush)(int handle);                          // down to the disk
  int (*Close)(int handle);                          // the handle is released even when an error is reported
  int (*Replace)(const char* from, const char* to);  // an atomic rename
  // A second name for a file, never over a name that is taken (nor through a link there): -EEXIST.
  int (*AddName)(const char* from, const char* to);
  int (*FlushFolder)(const char* folder);  // the folder's entries down to the disk
  int (*Remove)(const char* name);         // a name that is not there is no error
  // The buffer of a whole-file read, as operator new gets memory: on failure the new handler
  // runs, and only without one is std::bad_alloc thrown. Freed with operator delete.
  void* (*Allocate)(std::size_t bytes);
};
constexpr std::int64_t NotARegularFile = -1;
FileCalls SystemFileCalls();
extern FileCalls fileCalls;

// A call of the table, made again for as long as a signal cuts it short (-EINTR): every call of
// the file module but Close goes through here.
template <class R, class... P, class... A>
R Retry(R (*call)(P...), A... args) {
  R r;
  do r = call(args...);
  while (r == -EINTR);
  return r;
}
// Close, never made again: the handle is released even when a signal cut it short, which then
// counts as done (another close could release a handle opened meanwhile).
int CloseHandle(int handle);

enum class ReadProblem {
  None,
  CannotOpen,       // error holds the error number
  NotARegularFile,  // a directory, a FIFO, a device
  TooLarge,         // more than the bound
  ReadFailed,       // error holds the error number
};

struct FileBytes {
  struct Free {
    void operator()(std::uint8_t* p) const { ::operator delete(p); }
  };
  std::unique_ptr<std::uint8_t, Free> Data;
  std::size_t Size = 0;
  ReadProblem Problem = ReadProblem::None;
  int Error = 0;  // the error number of CannotOpen and ReadFailed
  std::string_view View() const { return {reinterpret_cast<const char*>(Data.get()), Size}; }
};

// The whole file when it is a regular file of at most `limit` bytes.
FileBytes ReadWholeFile(std::string_view name, std::size_t limit);
// The first `count` bytes of a regular file (fewer when it is shorter); the rest is never read.
FileBytes ReadFileStart(std::string_view name, std::size_t count);

// True when the file is a regular file that opens for reading and writing.
bool IsReadableAndWritableFile(std::string_view name);

// Writes the bytes as the file `name`, whole or not at all: a new temporary of a unique name
// beside it, the bytes, then a rename over `name`. Durable writes flush the temporary to the disk
// before the rename and the folder after it. Returns 0 or a negative error number; on failure
// the temporary is gone and `name` is as it was.
int WriteWholeFile(std::string_view name, std::string_view bytes, bool durable);
// Writes the bytes as a new file `name`, whole or not at all, and never over a file that is there:
// a new temporary beside it, the bytes, then the temporary's second name `name` and its own name
// removed. Returns 0, -EEXIST when the name is taken, or another negative error number; on
// failure the temporary is gone and whatever was at `name` is as it was.
int WriteNewFile(std::string_view name, std::string_view bytes);

// A file written in place as the game goes (a recording): an existing regular file, emptied, or a
// new one (mode 0666 under the umask); nothing else. Opening it never waits (a FIFO without a
// reader is refused at once), and a link is followed only when the user who runs the game owns
// it, never by the superuser, so that a link planted in a shared folder writes nothing.
enum class InPlaceProblem {
  None,
  NotARegularFile,  // a FIFO, a device, a folder
  ForeignLink,      // a link of another user, or any link when run as the superuser
  Failed,           // error holds the error number
};
struct InPlaceFile {
  int Handle = -1;
  InPlaceProblem Problem = InPlaceProblem::None;
  int Error = 0;
};
InPlaceFile OpenInPlace(std::string_view name);
// The reason of a refusal, for "cannot write FILE: reason".
std::string InPlaceProblemText(const InPlaceFile& file);

// Opens (creating it when missing) and locks the lock file. While another program holds the lock,
// keepWaiting(n) is called before the n-th try again (n from 1): it waits a while and tells
// whether to try once more; when it says no, the answer is -EWOULDBLOCK. A handle >= 0, or a
// negative error number. The lock ends with ReleaseLock or the process.
int TakeLock(std::string_view lockFileName, const std::function<bool(int)>& keepWaiting);
void ReleaseLock(int handle);

// A name for a temporary beside `name` that no file of this process has had: name.PID.N.suffix.
std::string TemporaryName(std::string_view name, std::string_view suffix);
// Removes the temporaries beside `name` (name.PID.N.suffix) whose process is gone: left by a
// program that ended while it wrote them. Those of a running process are its own business. The
// caller holds the lock under which such temporaries are written.
void RemoveStaleTemporaries(std::string_view name, std::string_view suffix);

}  // namespace platform::files
