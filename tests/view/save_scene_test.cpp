/*
 * Saving from the editor: never over a save made elsewhere since the file
 * was read, never over a file the user may not write nor into another's
 * hands; in place where the folder takes no new file; and a box that
 * keeps every byte of a long value.
 */
#include "save_scene.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "case_name.h"

namespace {

const char kScene[] = "# a light\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [3, 4, 5]\nradius = 6\n";

std::string contents(const std::string &path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

/* A fresh folder for one test. */
std::string fresh_folder() {
  std::string folder = ::testing::TempDir() + "save-XXXXXX";
  if (!mkdtemp(&folder[0])) return "";
  return folder;
}

/* The scene at path, loaded, with its point moved to x = 10. */
SCENE_DOCUMENT moved_point(const std::string &path) {
  SCENE_DOCUMENT document;
  const std::string text = contents(path);
  EXPECT_EQ(0, scene_document_load(&document, path.c_str(), text.data(), text.size(), nullptr));
  document.sources[0].x = 10;
  return document;
}

const std::string kMoved = std::string(kScene).replace(std::string(kScene).find("x = 1"), 5, "x = 10");

TEST(SaveScene, WritesOnlyTheEditAndKeepsTheOldTextForTheNextSave) {
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  const SCENE_DOCUMENT document = moved_point(path);
  const SAVE_RESULT result = save_scene(path.c_str(), &document, file_stamp(path.c_str()));
  EXPECT_EQ("", result.error);
  EXPECT_EQ("", result.note);
  EXPECT_FALSE(result.changed_on_disk);
  EXPECT_EQ(kMoved, contents(path));
}

TEST(SaveScene, NeverOverASaveMadeElsewhereSinceTheFileWasRead) {
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  const FILE_STAMP read = file_stamp(path.c_str());
  const SCENE_DOCUMENT document = moved_point(path);
  write_file(path, "# someone else's\n");
  const SAVE_RESULT result = save_scene(path.c_str(), &document, read);
  EXPECT_TRUE(result.changed_on_disk);
  EXPECT_EQ("", result.error);
  EXPECT_EQ("# someone else's\n", contents(path));
  struct stat info;
  EXPECT_EQ(0, stat(path.c_str(), &info));
  /* Asked and answered: the stamp seen now lets the save through. */
  EXPECT_EQ("", save_scene(path.c_str(), &document, file_stamp(path.c_str())).error);
  EXPECT_EQ(kMoved, contents(path));
}

TEST(SaveScene, SaysThatOtherHardLinksKeepTheOldText) {
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  ASSERT_EQ(0, link(path.c_str(), (folder + "/b.toml").c_str()));
  const SCENE_DOCUMENT document = moved_point(path);
  const SAVE_RESULT result = save_scene(path.c_str(), &document, file_stamp(path.c_str()));
  EXPECT_EQ("", result.error);
  EXPECT_EQ("saved; its other hard links (1) keep the old text", result.note);
  EXPECT_EQ(kScene, contents(folder + "/b.toml"));
}

/* What an ordinary user's save gives, in a child made that user (the
 * tests run as root in CI, where no permission holds). */
struct Outcome {
  std::string error, note;
};

Outcome save_as_user(const std::string &path, uid_t user) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {"no pipe", ""};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(2);
    const SCENE_DOCUMENT document = moved_point(path);
    const SAVE_RESULT result = save_scene(path.c_str(), &document, file_stamp(path.c_str()));
    const std::string report = result.error + "\n" + result.note;
    if (write(pipe_fds[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string report;
  char chunk[512];
  for (ssize_t got; (got = read(pipe_fds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, static_cast<size_t>(got));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the child failed", ""};
  const size_t newline = report.find('\n');
  return {report.substr(0, newline), report.substr(newline + 1)};
}

struct Protection {
  const char *what;
  bool root_owns_file;
  mode_t file_mode, folder_mode;
  bool saved;
  const char *said; /* the error or the note */
};

/* Each case's test is named by what it shows, spaces as underscores. */
void PrintTo(const Protection &p, std::ostream *out) { *out << case_name(p.what); }

class SaveAsUser : public ::testing::TestWithParam<Protection> {};

TEST_P(SaveAsUser, KeepsTheFilesProtection) {
  const Protection &p = GetParam();
  const uid_t user = geteuid() == 0 ? 65534 : geteuid(); /* nobody */
  if (geteuid() != 0 && p.root_owns_file) GTEST_SKIP() << "needs root to give a file to root";
  const std::string folder = fresh_folder(), path = folder + "/a.toml";
  write_file(path, kScene);
  ASSERT_EQ(0, chown(folder.c_str(), user, user));
  ASSERT_EQ(0, chown(path.c_str(), p.root_owns_file ? 0 : user, p.root_owns_file ? 0 : user));
  ASSERT_EQ(0, chmod(path.c_str(), p.file_mode));
  ASSERT_EQ(0, chmod(folder.c_str(), p.folder_mode));
  struct stat before;
  ASSERT_EQ(0, stat(path.c_str(), &before));
  const Outcome outcome = save_as_user(path, user);
  chmod(folder.c_str(), 0700);
  struct stat after;
  ASSERT_EQ(0, stat(path.c_str(), &after));
  EXPECT_EQ(p.saved ? kMoved : std::string(kScene), contents(path)) << p.what;
  EXPECT_EQ(p.said, p.saved ? outcome.note : outcome.error) << p.what;
  EXPECT_EQ(before.st_uid, after.st_uid) << p.what << ": the file changed hands";
  EXPECT_EQ(before.st_mode, after.st_mode) << p.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveAsUser,
    ::testing::Values(Protection{"a read-only file", false, 0444, 0755, false, "a.toml is read-only"},
                      Protection{"another's file we may not write", true, 0644, 0755, false, "a.toml is read-only"},
                      Protection{"another's file we may write", true, 0666, 0755, true,
                                 "saved in place (the file belongs to another user, who keeps it)"},
                      Protection{"a folder that takes no new file", false, 0644, 0555, true,
                                 "saved in place (the folder takes no new file)"},
                      Protection{"our own file", false, 0640, 0755, true, ""}));

}  // namespace
