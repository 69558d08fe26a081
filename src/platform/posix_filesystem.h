// The real file system behind the FileSystem seam (seams/filesystem.h says what each call
// promises), with relative paths taken from `working_directory`.
#pragma once

#include "seams/filesystem.h"

namespace qvl {

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(std::string working_directory);

  std::string current_directory() const override { return working_directory_; }
  EntryType type_of(const std::string& path) const override;
  std::optional<std::vector<std::string>> list_directory(const std::string& path) const override;
  std::unique_ptr<InputFile> open_read(const std::string& path, std::error_code& error) override;
  std::unique_ptr<OutputFile> create_new(const std::string& path, std::error_code& error) override;
  std::unique_ptr<OutputFile> open_append(const std::string& path, std::error_code& error) override;
  std::unique_ptr<FileLock> lock(const std::string& path, std::chrono::milliseconds wait,
                                 std::error_code& error) override;
  std::optional<std::string> link_target(const std::string& path, std::error_code& error) const override;
  std::string temporary_tag() override;
  bool rename(const std::string& from, const std::string& to, std::error_code& error) override;
  bool remove(const std::string& path, std::error_code& error) override;
  std::optional<unsigned> permissions(const std::string& path) const override;
  bool set_permissions(const std::string& path, unsigned mode, std::error_code& error) override;
  bool create_directory(const std::string& path, std::error_code& error) override;
  bool sync_directory(const std::string& directory, std::error_code& error) override;

 private:
  std::string resolve(const std::string& path) const;
  std::string working_directory_;
  unsigned long temporaries_ = 0;  // temporary names handed out
};

// The process's working directory (getcwd), or "/" when it cannot be read.
std::string process_working_directory();

}  // namespace qvl
