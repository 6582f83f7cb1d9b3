/*
 * Saving: the text is made and checked first; then the file's owner, its
 * permission and its folder decide how it is written; the last look at
 * the file's stamp comes right before it changes.
 */
#include "save_scene.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "command_line.h"
#include "replace_file.h"

namespace {

const char *const CHANGED = "the file changed on disk";

/* "" while the file is as the window last saw it. */
std::string still_as_expected(const char *path, const FILE_STAMP &expected) {
  const FILE_STAMP now = file_stamp(path);
  return file_stamp_differs(&now, &expected) ? CHANGED : "";
}

int write_all_at(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    done += static_cast<size_t>(written);
  }
  return 0;
}

/* Overwrites the file itself, keeping its inode, owner and links. Its
 * room is reserved first, so that a full disk refuses the save before a
 * byte of the old text is overwritten. */
std::string save_in_place(const std::string &target, const std::string &text, const char *path,
                          const FILE_STAMP &expected) {
  const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return strerror(errno);
  std::string why = still_as_expected(path, expected);
  int error = 0;
  if (why.empty() && !text.empty() && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0)
    error = errno == EOPNOTSUPP || errno == ENOSYS ? 0 : errno; /* a file system without it: write and see */
  if (error) why = strerror(error);
  if (why.empty()) {
    error = write_all_at(fd, text);
    if (!error && ftruncate(fd, static_cast<off_t>(text.size())) != 0) error = errno;
    if (!error && fsync(fd) != 0) error = errno;
    if (error) why = strerror(error);
  }
  if (close(fd) != 0 && why.empty()) why = strerror(errno);
  return why;
}

}  // namespace

SAVE_RESULT save_scene(const char *path, const SCENE_DOCUMENT *document, const FILE_STAMP &expected) {
  SAVE_RESULT result;
  std::string text;
  result.error = scene_document_text(document, &text);
  if (!result.error.empty()) return result;
  std::string target;
  result.error = replacement_target(path, &target);
  if (!result.error.empty()) return result;

  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && access(target.c_str(), W_OK) != 0) {
    result.error =
        errno == EACCES || errno == EROFS ? printable_name(file_name_of(path)) + " is read-only" : strerror(errno);
    return result;
  }
  /* Only the system's administrator can give a new file another's owner. */
  const bool anothers = exists && old.st_uid != geteuid() && geteuid() != 0;
  /* A folder that takes no new file, where the file itself can be written. */
  const bool closed_folder = exists && access(folder_name_of(target).c_str(), W_OK | X_OK) != 0;
  const bool in_place = anothers || closed_folder;
  REPLACEMENT replacement;
  if (!in_place) {
    result.error = replacement_begin(&replacement, path);
    if (!result.error.empty()) return result;
  }
  if (in_place) {
    result.error = save_in_place(target, text, path, expected);
    if (result.error.empty())
      result.note = anothers ? "saved in place (the file belongs to another user, who keeps it)"
                             : "saved in place (the folder takes no new file)";
  } else {
    replacement_write(&replacement, text.data(), text.size());
    result.error = replacement_commit_unless(&replacement, [&] { return still_as_expected(path, expected); });
    if (result.error.empty() && exists && old.st_nlink > 1)
      result.note = "saved; its other hard links (" + std::to_string(old.st_nlink - 1) + ") keep the old text";
  }
  if (result.error == CHANGED) {
    result.error.clear();
    result.changed_on_disk = true;
  }
  return result;
}
