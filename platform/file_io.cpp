// Whole-file reads with a bound, whole-file writes through a new temporary, and the lock file.
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace platform::files {

namespace {

// open, again when a signal cut it short; a handle or a negative error number.
int OpenRetried(const char* name, int flags, mode_t mode) {
  int fd;
  do fd = ::open(name, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}

int SystemOpenForReading(const char* name) { return OpenRetried(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0); }

int SystemOpenForReadingAndWriting(const char* name) {
  return OpenRetried(name, O_RDWR | O_NONBLOCK | O_CLOEXEC, 0);
}

std::int64_t SystemRegularFileSize(int handle) {
  struct stat st {};
  if (::fstat(handle, &st) < 0) return -errno;
  if (!S_ISREG(st.st_mode)) return NotARegularFile;
  return st.st_size;
}

int SystemCreateNew(const char* name) {
  return OpenRetried(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

int SystemOpenLockFile(const char* name) {
  return OpenRetried(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

int SystemLock(int handle) {
  int r;
  do r = ::flock(handle, LOCK_EX | LOCK_NB);
  while (r < 0 && errno == EINTR);
  return r < 0 ? -errno : 0;
}

std::ptrdiff_t SystemRead(int handle, void* bytes, std::size_t count) {
  ssize_t n;
  do n = ::read(handle, bytes, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

std::ptrdiff_t SystemWrite(int handle, const void* bytes, std::size_t count) {
  ssize_t n;
  do n = ::write(handle, bytes, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

// The calls below may return -EINTR; Retry makes them again.
int SystemFlush(int handle) { return ::fsync(handle) < 0 ? -errno : 0; }

// The descriptor is released even when close reports an error, so it is never closed again.
int SystemClose(int handle) { return ::close(handle) < 0 && errno != EINTR ? -errno : 0; }

int SystemReplace(const char* from, const char* to) { return ::rename(from, to) < 0 ? -errno : 0; }

int SystemAddName(const char* from, const char* to) { return ::link(from, to) < 0 ? -errno : 0; }

int SystemFlushFolder(const char* folder) {
  const int fd = OpenRetried(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return fd;
  const int r = ::fsync(fd) < 0 ? -errno : 0;
  ::close(fd);
  return r;
}

int SystemRemove(const char* name) { return ::unlink(name) < 0 && errno != ENOENT ? -errno : 0; }

void* SystemAllocate(std::size_t bytes) { return ::operator new(bytes); }

std::string FolderOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(name.substr(0, slash));
}

int WriteAll(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::ptrdiff_t n = Retry(fileCalls.Write, handle, bytes.data(), bytes.size());
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -EIO;  // nothing taken and no reason given: do not spin on it
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The temporaries this process has made, for unique names.
unsigned temporaries = 0;

}  // namespace

FileCalls SystemFileCalls() {
  return {&SystemOpenForReading,
          &SystemOpenForReadingAndWriting,
          &SystemRegularFileSize,
          &SystemCreateNew,
          &SystemOpenLockFile,
          &SystemLock,
          &SystemRead,
          &SystemWrite,
          &SystemFlush,
          &SystemClose,
          &SystemReplace,
          &SystemAddName,
          &SystemFlushFolder,
          &SystemRemove,
          &SystemAllocate};
}

FileCalls fileCalls = SystemFileCalls();

int CloseHandle(int handle) {
  const int r = fileCalls.Close(handle);
  return r == -EINTR ? 0 : r;
}

namespace {

// Reads a regular file from its start: up to `limit` bytes, and when `whole`, one more to tell a
// file over its bound, which is then refused.
FileBytes ReadRegularFile(std::string_view name, std::size_t limit, bool whole) {
  FileBytes file;
  const std::string path(name);
  const int handle = Retry(fileCalls.OpenForReading, path.c_str());
  if (handle < 0) {
    file.Problem = ReadProblem::CannotOpen;
    file.Error = -handle;
    return file;
  }
  auto fail = [&](ReadProblem problem, int error) {
    CloseHandle(handle);
    file.Data.reset();
    file.Size = 0;
    file.Problem = problem;
    file.Error = error;
    return std::move(file);
  };
  const std::int64_t size = Retry(fileCalls.RegularFileSize, handle);
  if (size == NotARegularFile) return fail(ReadProblem::NotARegularFile, 0);
  if (size < 0) return fail(ReadProblem::ReadFailed, static_cast<int>(-size));
  if (whole && static_cast<std::uint64_t>(size) > limit) return fail(ReadProblem::TooLarge, 0);
  const std::size_t most = whole ? limit + 1 : limit;
  // The size the file has now, and one byte more, so that a file that grew is seen.
  std::size_t capacity = std::min<std::size_t>(static_cast<std::size_t>(size) + 1, most);
  file.Data.reset(static_cast<std::uint8_t*>(fileCalls.Allocate(std::max<std::size_t>(capacity, 1))));
  for (;;) {
    if (file.Size == capacity) {
      if (capacity == most) break;
      // The file grew while it was read: more room, up to the most that is read.
      const std::size_t larger = std::min(most, std::max<std::size_t>(2 * capacity, 4096));
      std::unique_ptr<std::uint8_t, FileBytes::Free> more(
          static_cast<std::uint8_t*>(fileCalls.Allocate(larger)));
      std::copy(file.Data.get(), file.Data.get() + file.Size, more.get());
      file.Data = std::move(more);
      capacity = larger;
    }
    const std::ptrdiff_t n = Retry(fileCalls.Read, handle, file.Data.get() + file.Size, capacity - file.Size);
    if (n < 0) return fail(ReadProblem::ReadFailed, static_cast<int>(-n));
    if (n == 0) break;
    file.Size += static_cast<std::size_t>(n);
  }
  if (file.Size > limit) return fail(ReadProblem::TooLarge, 0);
  CloseHandle(handle);
  return file;
}

}  // namespace

FileBytes ReadWholeFile(std::string_view name, std::size_t limit) {
  return ReadRegularFile(name, limit, true);
}

FileBytes ReadFileStart(std::string_view name, std::size_t count) {
  return ReadRegularFile(name, count, false);
}

bool IsReadableAndWritableFile(std::string_view name) {
  if (name.empty()) return false;
  const int handle = Retry(fileCalls.OpenForReadingAndWriting, std::string(name).c_str());
  if (handle < 0) return false;
  const bool regular = Retry(fileCalls.RegularFileSize, handle) >= 0;
  CloseHandle(handle);
  return regular;
}

std::string TemporaryName(std::string_view name, std::string_view suffix) {
  return std::string(name) + "." + std::to_string(::getpid()) + "." + std::to_string(temporaries++) + "." +
         std::string(suffix);
}

namespace {

// The process number of a temporary's name (entry = base.PID.N.suffix), or 0 when it is no such name.
pid_t TemporaryProcess(std::string_view entry, std::string_view base, std::string_view suffix) {
  if (entry.size() < base.size() + suffix.size() + 4 || entry.substr(0, base.size()) != base ||
      entry[base.size()] != '.' || entry.substr(entry.size() - suffix.size()) != suffix ||
      entry[entry.size() - suffix.size() - 1] != '.')
    return 0;
  const std::string_view middle =
      entry.substr(base.size() + 1, entry.size() - base.size() - suffix.size() - 2);
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == middle.size() || dot > 9) return 0;
  const auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(middle.substr(0, dot)) || !digits(middle.substr(dot + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(middle.substr(0, dot))));
}

}  // namespace

void RemoveStaleTemporaries(std::string_view name, std::string_view suffix) {
  const std::string folder = FolderOf(name);
  const std::size_t slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = TemporaryProcess(entry->d_name, base, suffix);
    // No such process: ESRCH. Another user's running process answers EPERM, and is alive.
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) < 0 && errno == ESRCH)
      stale.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& entry : stale)
    Retry(fileCalls.Remove, (slash == std::string_view::npos ? entry : folder + "/" + entry).c_str());
}

namespace {

// The bytes in a new temporary beside `name`, closed; its name in `temporary`. 0 or a negative
// error number, the temporary then gone.
int WriteTemporary(std::string_view name, std::string_view bytes, bool durable, std::string& temporary) {
  int handle;
  // A name left by an earlier program of the same process number is passed over.
  do {
    temporary = TemporaryName(name, "new");
    handle = Retry(fileCalls.CreateNew, temporary.c_str());
  } while (handle == -EEXIST);
  if (handle < 0) return handle;
  int r = WriteAll(handle, bytes);
  if (r == 0 && durable) r = Retry(fileCalls.Flush, handle);
  const int closed = CloseHandle(handle);
  if (r == 0) r = closed;
  if (r < 0) Retry(fileCalls.Remove, temporary.c_str());
  return r;
}

}  // namespace

int WriteNewFile(std::string_view name, std::string_view bytes) {
  std::string temporary;
  int r = WriteTemporary(name, bytes, false, temporary);
  if (r < 0) return r;
  r = Retry(fileCalls.AddName, temporary.c_str(), std::string(name).c_str());
  Retry(fileCalls.Remove, temporary.c_str());
  return r;
}

int WriteWholeFile(std::string_view name, std::string_view bytes, bool durable) {
  const std::string target(name);
  std::string temporary;
  int r = WriteTemporary(name, bytes, durable, temporary);
  if (r < 0) return r;
  r = Retry(fileCalls.Replace, temporary.c_str(), target.c_str());
  if (r < 0) {
    Retry(fileCalls.Remove, temporary.c_str());
    return r;
  }
  // The file is whole and in place; a folder that cannot be flushed costs at most the old file
  // after a power loss, so it is no failure of the write.
  if (durable) (void)Retry(fileCalls.FlushFolder, FolderOf(target).c_str());
  return 0;
}

namespace {

InPlaceFile InPlaceRefused(int handle, InPlaceProblem problem, int error = 0) {
  if (handle >= 0) ::close(handle);
  return {-1, problem, error};
}

// A system call that sets errno, made again while a signal cuts it short.
template <class Call>
int Again(Call call) {
  int r;
  do r = call();
  while (r < 0 && errno == EINTR);
  return r;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

InPlaceFile OpenInPlace(std::string_view name) {
  const std::string path(name);
  // Never O_TRUNC or O_CREAT on a name that may lead elsewhere: the file is emptied only once it
  // is known to be a regular file reached the way it may be, and created only under O_EXCL.
  constexpr int writeFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = OpenRetried(path.c_str(), writeFlags | O_NOFOLLOW, 0);
  if (fd == -ENOENT) {
    fd = OpenRetried(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Made by another program in the meantime: looked at once more, as any file that is there.
    if (fd == -EEXIST) fd = OpenRetried(path.c_str(), writeFlags | O_NOFOLLOW, 0);
  }
  if (fd == -ELOOP) {
    struct stat link {};
    if (Again([&] { return ::lstat(path.c_str(), &link); }) < 0)
      return InPlaceRefused(-1, InPlaceProblem::Failed, errno);
    if (!S_ISLNK(link.st_mode) || ::geteuid() == 0 || link.st_uid != ::geteuid())
      return InPlaceRefused(-1, InPlaceProblem::ForeignLink);
    fd = OpenRetried(path.c_str(), writeFlags, 0);
    // The link must still be the one looked at: in a folder others may write, another link may
    // have been put in its place meanwhile (opened, nothing written; now closed).
    struct stat again {};
    if (fd >= 0 && (Again([&] { return ::lstat(path.c_str(), &again); }) < 0 || !SameFile(link, again) ||
                    again.st_uid != link.st_uid))
      return InPlaceRefused(fd, InPlaceProblem::ForeignLink);
  }
  // A FIFO without a reader, a device without its hardware, a folder.
  if (fd == -ENXIO || fd == -EISDIR) return InPlaceRefused(-1, InPlaceProblem::NotARegularFile);
  if (fd < 0) return InPlaceRefused(-1, InPlaceProblem::Failed, -fd);
  struct stat st {};
  if (Again([&] { return ::fstat(fd, &st); }) < 0) return InPlaceRefused(fd, InPlaceProblem::Failed, errno);
  if (!S_ISREG(st.st_mode)) return InPlaceRefused(fd, InPlaceProblem::NotARegularFile);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
    return InPlaceRefused(fd, InPlaceProblem::Failed, errno);
  if (Again([&] { return ::ftruncate(fd, 0); }) < 0) return InPlaceRefused(fd, InPlaceProblem::Failed, errno);
  return {fd, InPlaceProblem::None, 0};
}

std::string InPlaceProblemText(const InPlaceFile& file) {
  switch (file.Problem) {
    case InPlaceProblem::None:
      return {};
    case InPlaceProblem::NotARegularFile:
      return "not a regular file";
    case InPlaceProblem::ForeignLink:
      return ::geteuid() == 0 ? "a link, which the superuser never follows" : "a link of another user";
    case InPlaceProblem::Failed:
      break;
  }
  return std::strerror(file.Error);
}

int TakeLock(std::string_view lockFileName, const std::function<bool(int)>& keepWaiting) {
  const int handle = Retry(fileCalls.OpenLockFile, std::string(lockFileName).c_str());
  if (handle < 0) return handle;
  for (int again = 1;; ++again) {
    int r = Retry(fileCalls.Lock, handle);
    if (r == 0) return handle;
    if (r == -EWOULDBLOCK && keepWaiting(again)) continue;
    CloseHandle(handle);
    return r;
  }
}

void ReleaseLock(int handle) {
  if (handle >= 0) CloseHandle(handle);
}

}  // namespace platform::files
