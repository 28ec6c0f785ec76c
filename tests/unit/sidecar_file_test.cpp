// The files the program keeps beside an account: their names, their sealed format, what a
// damaged or hostile file gives, and how a record's identity is found again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/record_identity.h"
#include "store/sidecar_file.h"
#include "store/undo_history.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::MakeRecord;

// The .CKB ending is replaced, while a name with any other ending or none has .TFI added after it.
// The dot in "my.folder" belongs to the directory and is not taken for an ending. "old.tfi" gains
// a second ending, so an account already named that way does not share a path with its own
// sidecar.
TEST(SidecarFile, NamesCollideWithNoAccountOrInformationFile) {
  const struct {
    const char* account;
    const char* sidecar;
  } cases[] = {
      {"CKdata/CHECK1.CKB", "CKdata/CHECK1.TFI"},
      {"CKdata/SAMPLE.CKB", "CKdata/SAMPLE.TFI"},
      {"my.folder/account", "my.folder/account.TFI"},
      {"C:\\data\\old.tfi", "C:\\data\\old.tfi.TFI"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SidecarPath(c.account, SidecarKind::Imports), c.sidecar) << c.account;
  }
}

TEST(SidecarFile, WrittenAndReadBackWithEveryByteAFieldMayHold) {
  // Tab separates fields and a newline ends a record, so both must be escaped inside a field, and
  // so must the backslash that starts an escape. The empty field checks that two separators in a
  // row still count as a field.
  const std::vector<std::string> fields = {"T", "tab\there", "line\nbreak\r", "back\\slash", "", "é"};
  const std::string record = JoinSidecarFields(fields);
  const std::string bytes = SerializeSidecar(SidecarKind::Imports, {record, "plain"});
  // The first line names the kind and the format version. It is 20 bytes long with its newline,
  // and the parser matches it before accepting any record.
  EXPECT_EQ(bytes.substr(0, 20), "Tallyfold imports 1\n");
  std::vector<std::string> records;
  ASSERT_TRUE(ParseSidecar(bytes, SidecarKind::Imports, records));
  ASSERT_EQ(records.size(), 2u);
  std::vector<std::string> back;
  ASSERT_TRUE(SplitSidecarFields(records[0], back));
  EXPECT_EQ(back, fields);
}

// Anything but a whole sidecar of this kind and version is refused, never half read.
TEST(SidecarFile, DamagedAndHostileFilesAreRefused) {
  const std::string good = SerializeSidecar(SidecarKind::Imports, {"T\ta", "T\tb"});
  std::string flipped = good;
  // Adding 2 skips the T and the tab, so the letter a becomes z. Length and record count stay as
  // they were, which leaves only a seal computed from the contents to notice the change.
  flipped[good.find("T\ta") + 2] = 'z';
  std::string newer = good;
  newer.replace(newer.find(" 1\n"), 3, " 2\n");
  // This file and the next two go through the serializer, so their seals fit their contents. The
  // refusal must then come from the check on line length, escapes or field count itself.
  const std::string longLine = SerializeSidecar(SidecarKind::Imports, {std::string(20000, 'x')});
  const std::string badEscape = SerializeSidecar(SidecarKind::Imports, {"T\\q"});
  // Seventy tabs separate 71 empty fields.
  const std::string tooManyFields = SerializeSidecar(SidecarKind::Imports, {std::string(70, '\t')});
  std::string wrongCount = good;
  // The sealing line carries the number of records. Two are stored, so a count of 3 must be
  // refused although both records are intact.
  wrongCount.replace(wrongCount.find("end 2"), 5, "end 3");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 5)},
      {"without its seal", good.substr(0, good.find("end "))},
      {"a byte changed", flipped},
      {"a newer version", newer},
      {"another kind", "Tallyfold schedules 1\n"},
      {"a line too long", longLine},
      {"a broken escape", badEscape},
      {"too many fields", tooManyFields},
      {"the count changed", wrongCount},
      {"bytes after the seal", good + "T\tc\n"},
      {"an account file", std::string("\x01\x00\x00\x00", 4)},
  };
  for (const auto& c : cases) {
    // The vector starts with an entry so that the test can tell a cleared result from an untouched
    // one: a refusal must leave no records, not the caller's old ones.
    std::vector<std::string> records = {"left over"};
    EXPECT_FALSE(ParseSidecar(c.bytes, SidecarKind::Imports, records)) << c.name;
    EXPECT_TRUE(records.empty()) << c.name;
  }
}

TEST(SidecarFile, UndoAndRedoOfAChangeGiveTheRecordsBack) {
  AccountSidecars sidecars;
  SidecarState& imports = sidecars.of(SidecarKind::Imports);
  const std::vector<std::string> before = {"a", "b", "b", "c"};
  const std::vector<std::string> after = {"b", "c", "d", "d"};
  // The difference counts duplicates. Two b's before and one after give one removed b, the d's are
  // added twice, and c and the other b appear in neither list.
  const SidecarChange change = DiffSidecarRecords(SidecarKind::Imports, before, after);
  EXPECT_EQ(change.removed, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(change.added, (std::vector<std::string>{"d", "d"}));
  // The change is applied to the state it led to, so the records must hold the later set before
  // the undo. Passing true takes the change back and false makes it again.
  imports.records = after;
  ApplySidecarChange(sidecars, change, true);
  // The order of records after an undo is not part of the promise, so a sorted copy is compared.
  // The lists before and after are written in sorted order for this reason.
  std::vector<std::string> undone = imports.records;
  std::sort(undone.begin(), undone.end());
  EXPECT_EQ(undone, before);
  ApplySidecarChange(sidecars, change, false);
  std::vector<std::string> redone = imports.records;
  std::sort(redone.begin(), redone.end());
  EXPECT_EQ(redone, after);
}

// Records alike in every field are told apart by their positions; a deleted one leaves the
// identity nearest to it without a record.
TEST(RecordIdentity, LikeRecordsAreFoundByPosition) {
  const TransactionRecord coffee = MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0);
  const TransactionRecord rent = MakeRecord(2013, 12, 2, "", "Rent", 850, 0);
  const std::vector<RecordIdentity> identities = {IdentityOf(coffee, 10), IdentityOf(coffee, 12),
                                                  IdentityOf(rent, 11)};
  const std::vector<const TransactionRecord*> register_ = {&rent, &coffee, &coffee};  // moved up
  // The results are indexes into the register passed in, one for each identity in order. The
  // coffee remembered at 10 gets the earlier of the two coffees and the one remembered at 12 the
  // later, though neither stands at its old position.
  EXPECT_EQ(LocateRecords(identities, register_), (std::vector<std::int64_t>{1, 2, 0}));
  const std::vector<const TransactionRecord*> oneCoffeeLeft = {&rent, &coffee};
  // These are the places of the two remaining records, so the coffee left stands at 12. It matches
  // the second identity exactly, and the first gets -1 for no record.
  const std::vector<std::uint64_t> positions = {11, 12};
  EXPECT_EQ(LocateRecords(identities, oneCoffeeLeft, &positions),
            (std::vector<std::int64_t>{-1, 1, 0}));
}

TEST(RecordIdentity, AnEditedRecordKeepsWhatNamedIt) {
  AccountSidecars sidecars;
  SidecarState& imports = sidecars.of(SidecarKind::Imports);
  const TransactionRecord coffee = MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0);
  std::vector<std::string> fields = {"T", "bank", "id-1", "20140120"};
  // The identity goes after the record's own fields and is read back from the end, so the fields
  // before it can differ in number without disturbing it.
  AppendIdentityFields(IdentityOf(coffee, 5), fields);
  imports.records = {JoinSidecarFields(fields)};

  UndoStep step;
  TransactionRecord edited = coffee;
  SetFieldText(edited.description, "Coffee with Ann");
  edited.payment = 7.0;
  const TransactionRecord moved = MakeRecord(2013, 12, 1, "", "Rent", 850, 0);
  // The step also moves Rent from 4 to 6 unchanged. Pairing the two lists entry by entry would
  // match the old coffee with Rent; the identity must follow the edited coffee at 5 instead.
  step.removed = {{4, moved}, {5, coffee}};
  step.inserted = {{5, edited}, {6, moved}};
  FollowEditedRecords(sidecars, step);
  ASSERT_TRUE(imports.changed);
  std::vector<std::string> now;
  ASSERT_TRUE(SplitSidecarFields(imports.records[0], now));
  RecordIdentity identity;
  ASSERT_TRUE(ReadTrailingIdentity(now, identity));
  EXPECT_EQ(identity.description, "Coffee with Ann");
  EXPECT_EQ(identity.paymentCents, 700);
  EXPECT_EQ(identity.position, 5u);
  // Only the trailing identity is rewritten. The bank's own id in front of it must survive the
  // edit.
  EXPECT_EQ(now[2], "id-1");
}

}  // namespace
}  // namespace tallyfold
