#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/list/item_list_row.h"
#include "app/settings/settings.h"
#include "convert/image_file.h"
#include "convert/live_options.h"

namespace run {

// The journal of a run lets a run that ended without its package (the process
// killed, the machine off) go on where it was. It lies beside the package,
// named after it with ".journal" added ("csv1700000000.csv.journal"), so the
// package path alone finds it, and it goes where the package goes.
//
// The file is the line "itempack run journal 3\n", then records:
//
//   tag ' ' length ' ' digest '\n' payload '\n'
//
// tag "H" for the header (the first record, once) or "I" for an item; length
// the payload's bytes in decimal; digest the MD5, in lower-case hex, of the
// tag, the space and the length followed by the payload.
// The payload is a sequence of fields, each a netstring: length ':' bytes ','.
//   header: package path, layout ("4", "5" or "5u"), the start time, the
//           run's options (RunOptions, a field each: see EncodeJournalStart,
//           the import folder last), N,
//           then each of the run's N rows as name, price, address and item ID;
//   item:   its position among the run's rows (1 to N), its item ID, its
//           package row as the run holds it (with placeholders), the number
//           of image files it wrote, then each file's path and size.
// Every text is GBK, as the run holds it. The length and the digest make a
// record that was cut short, or holds bytes never written, fail to read: the
// reading stops before it, so a torn last record is left out, never misread.
// A journal of version 2 has no import folder among the options, one of
// version 1 ("itempack run journal 1\n") neither the start time nor the
// options; both are still read, version 2's with no import folder.

// What shapes a run's rows, as the run took it when it started: a run that
// goes on after a cut goes on with these, whatever the settings say by then.
struct RunOptions {
  app::Settings settings;  // its package_format is the run's layout
  convert::RowOptions row;

  bool operator==(const RunOptions&) const = default;
};

// The run as it started.
struct JournalHeader {
  std::string package_path;  // GBK, absolute
  app::PackageFormat package_format = app::PackageFormat::k5X;
  // Seconds since the epoch; 0 in a journal of version 1, which kept neither
  // this nor the options.
  std::int64_t started = 0;
  std::optional<RunOptions> options = {};  // the layout is package_format
  std::vector<app::ItemListRow> rows;      // the run's rows in run order; N is their number

  bool operator==(const JournalHeader&) const = default;
};

using JournalImage = convert::ImageFile;

// One item the run converted.
struct JournalItem {
  int position = 0;  // from 1: the item's row among the header's rows
  std::string item_id;
  std::string row;  // its package row with placeholders, before the finishing steps
  std::vector<JournalImage> images;

  bool operator==(const JournalItem&) const = default;
};

struct JournalContents {
  JournalHeader header;
  // One per position, in order of completion; a later record of a position
  // (its item converted again) takes the place of the earlier one.
  std::vector<JournalItem> items;
  std::uint64_t intact_size = 0;  // bytes up to the end of the last whole record

  bool operator==(const JournalContents&) const = default;
};

enum class JournalProblem {
  kNone,
  kMissing,     // no journal there
  kInUse,       // a run going on holds it
  kDamaged,     // not a journal, no whole header, or a record no run writes
  kUnreadable,  // the system refused to open, read or cut it
};

// A journal read, or why not.
struct JournalReading {
  std::optional<JournalContents> contents;
  JournalProblem problem = JournalProblem::kNone;
  std::string reason;  // empty with contents
};

// The journal of the package at `package_path` (GBK).
std::string JournalPathOf(std::string_view package_path);

// The bytes of a new journal (the first line and the header record), and of
// one item's record.
std::string EncodeJournalStart(const JournalHeader& header);
std::string EncodeJournalItem(const JournalItem& item);

// The journal in `bytes`: its header and its whole item records, up to the
// first record that is torn or not whole. No whole header, and a record that
// reads whole but names no row of the header (a position outside it, another
// item ID), make it kDamaged.
JournalReading ParseJournal(std::string_view bytes);

// Reads the journal at `file` without taking it over: kInUse while a run
// holds it. A link at `file` is not followed (kUnreadable).
JournalReading ReadJournal(const std::filesystem::path& file);

// Whether anything is at `file`, a link included: a new run's journal cannot
// go there.
bool JournalPathTaken(const std::filesystem::path& file);

// Whether every image file the item wrote is there with its size. Images are
// written without a flush to disk, so after a power cut a record can outlive
// them; such an item is converted again.
bool ImagesIntact(const JournalItem& item);

// A resumed run's pictures of items that were under way when the run was cut
// off: the files in `image_folder` (GBK) written since the run `started`
// (seconds since the epoch) that no item in `kept` names are removed, and
// then the folders they leave empty. Older files, of the packages of other
// runs, stay.
void RemoveLeftoverImages(const std::string& image_folder, std::int64_t started,
                          const std::vector<JournalItem>& kept);

// The items whose images are all still there; the others are converted again.
std::vector<JournalItem> KeptItems(std::vector<JournalItem> items);

// How the item list of a resumed run stands to its journal.
struct ResumePlan {
  // For each of the journal's rows (by position - 1): its row in the list, or
  // -1 when the list does not hold it (its item was converted; the row comes
  // from the journal).
  std::vector<int> list_rows;
  std::vector<JournalItem> kept;  // the items not to convert again
};

// The list matches when it holds the journal's rows, in their order, either
// all of them (the list file of the command line, as it was) or only those
// not in `kept` (the desktop app's list, refilled with what is left). `kept`
// are items of the journal. Nothing when it does not match.
std::optional<ResumePlan> PlanResume(const JournalHeader& header, std::vector<JournalItem> kept,
                                     const std::vector<app::ItemListRow>& list);

// The journal a run writes to. A record must outlast whatever ends the run,
// so each is appended as one write and flushed to disk before the call
// returns; the file is opened for appending, so a record never lands over
// another. The file is locked (flock) while held: a second program finds it
// in use, and the lock goes with the process however it ends.
class RunJournal {
 public:
  RunJournal() = default;  // holds none: appending and removing do nothing
  ~RunJournal();           // lets go, keeping the file
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;

  // Starts the journal of a new run at `file`, which must not exist: it is
  // made new (O_EXCL), never through a link (O_NOFOLLOW), locked while still
  // empty, then its start is written and flushed to disk. Nothing on success,
  // else why.
  [[nodiscard]] std::optional<std::string> Create(const std::filesystem::path& file,
                                                  const JournalHeader& header);
  // Takes over the journal at `file` to go on with its run: locks it and
  // reads it. What follows its last whole record is cut off before the first
  // record appended, so that the records appended next can be read; until
  // then the file stays as it was.
  [[nodiscard]] JournalReading Resume(const std::filesystem::path& file);

  // Appends the item's record; any thread. Why, when it failed: the journal
  // is then cut back to its last whole record and takes no more, as the run
  // can go on without it. Nothing when held none.
  [[nodiscard]] std::optional<std::string> Append(const JournalItem& item);
  // The run is over: the file goes (unless another run has put its own
  // journal in its place meanwhile), and nothing more is appended.
  void Remove();
  // Lets go of the file, keeping it to resume from.
  void Close();

  bool Held() const;

 private:
  void CloseLocked();

  mutable std::mutex mutex_;
  std::filesystem::path file_;
  int fd_ = -1;
  std::uint64_t size_ = 0;  // bytes up to the end of the last whole record
};

// A program's note, in the data directory, of the journals of the runs it
// started and that have not ended, so that the desktop app, whose item list
// is gone after a restart, finds the last one, and the command line without
// --out the one of its list. A line per journal path, the newest last: a
// journal is added when its run starts, and removed when it ends. Each
// program keeps its own, so the desktop app never offers a run of a list file.
std::filesystem::path JournalNoteFile(const std::filesystem::path& options_folder,
                                      std::string_view program);
// Adds `journal_file` as the newest, dropping the journals no longer there.
[[nodiscard]] std::optional<std::string> NoteJournal(const std::filesystem::path& note_file,
                                                     const std::filesystem::path& journal_file);
// The journals the note names, the newest first.
std::vector<std::filesystem::path> NotedJournals(const std::filesystem::path& note_file);
// The newest journal the note names; nothing without one.
std::optional<std::filesystem::path> NotedJournal(const std::filesystem::path& note_file);
// Takes `journal_file` out of the note; the note goes with its last journal.
void ForgetJournal(const std::filesystem::path& note_file,
                   const std::filesystem::path& journal_file);

}  // namespace run
