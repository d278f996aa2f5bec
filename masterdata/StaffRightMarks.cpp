/*
 * Keeps two marks for each cell of the rights catalogue, one shown and one stored, and derives
 * what to save from their difference. Loading sets both alike, editing touches the shown mark
 * alone, and PendingBlock turns newly set cells into inserts and cleared cells into deletes of the
 * stored keys. Codes outside the catalogue have no cell, so no edit here can withdraw them.
 */
#include "masterdata/StaffRightMarks.h"

#include "data/ChangePacking.h"
#include "data/RightsCatalogue.h"

namespace arap {

// Modules lie one after another, each with its run of operations: with operations 2-9, module 3
// and operation 4 give 2 * 8 + 2 = 18. The catalogue's limits must agree with `Cells`, or an index
// could pass the end of the arrays.
int StaffRightMarks::cellOf(int module, int operation) {
    if (module < 1 || module > RightModuleCount || operation < FirstRightOperation ||
        operation > LastRightOperation)
        return -1;
    return (module - 1) * RightOperationCount + (operation - FirstRightOperation);
}

void StaffRightMarks::reset() {
    shown_.fill(false);
    stored_.fill(false);
    storedRows_.clear();
    foreign_.clear();
    readVersion_.reset();
}

void StaffRightMarks::keepMarksUnstored() {
    // Copied first because reset clears the shown marks too.
    const std::array<bool, Cells> shown = shown_;
    reset();
    shown_ = shown;
}

// Starts from nothing, so edits not yet saved are lost.
void StaffRightMarks::load(const MemTable& storedRows) {
    reset();
    // Taken before the loop, which skips rows without a key: a member with no rights still brings
    // his version.
    readVersion_ = StoredRowVersion(storedRows);
    for (int r = 0; r < storedRows.rowCount(); ++r) {
        if (storedRows.value(r, KeyColumn).isNull())
            continue;
        const QString code = storedRows.text(r, QStringLiteral("tablecode"));
        // Keys are gathered per code, so a right stored twice is withdrawn by deleting both rows.
        storedRows_[code] << storedRows.integer(r, KeyColumn);
        const std::optional<RightCodeParts> parts = ReadRightCode(code);
        if (!parts || !parts->inCatalogue()) {
            if (!foreign_.contains(code))
                foreign_ << code;
            continue;
        }
        const int cell = cellOf(parts->module, parts->operation);
        shown_[cell] = stored_[cell] = true;
    }
}

bool StaffRightMarks::shown(int module, int operation) const {
    const int cell = cellOf(module, operation);
    return cell >= 0 && shown_[cell];
}

bool StaffRightMarks::stored(int module, int operation) const {
    const int cell = cellOf(module, operation);
    return cell >= 0 && stored_[cell];
}

bool StaffRightMarks::changed(int module, int operation) const {
    const int cell = cellOf(module, operation);
    // The range test must stand first; -1 would index outside the arrays.
    return cell >= 0 && shown_[cell] != stored_[cell];
}

void StaffRightMarks::set(int module, int operation, bool mark) {
    const int cell = cellOf(module, operation);
    if (cell >= 0)
        shown_[cell] = mark;
}

void StaffRightMarks::toggle(int module, int operation) {
    set(module, operation, !shown(module, operation));
}

void StaffRightMarks::setAll(bool mark) {
    shown_.fill(mark);
}

void StaffRightMarks::setModule(int module, bool mark) {
    for (int op = FirstRightOperation; op <= LastRightOperation; ++op)
        set(module, op, mark);
}

void StaffRightMarks::setOperation(int operation, bool mark) {
    for (int module = 1; module <= RightModuleCount; ++module)
        set(module, operation, mark);
}

// Compares states, not edits: a cell toggled twice is no change.
bool StaffRightMarks::hasPendingChanges() const {
    return shown_ != stored_;
}

QStringList StaffRightMarks::pendingGrants() const {
    QStringList codes;
    for (int module = 1; module <= RightModuleCount; ++module)
        for (int op = FirstRightOperation; op <= LastRightOperation; ++op)
            if (changed(module, op) && shown(module, op))
                codes << RightCode(module, op);
    return codes;
}

QStringList StaffRightMarks::pendingRevokes() const {
    QStringList codes;
    for (int module = 1; module <= RightModuleCount; ++module)
        for (int op = FirstRightOperation; op <= LastRightOperation; ++op)
            if (changed(module, op) && !shown(module, op))
                codes << RightCode(module, op);
    return codes;
}

DetailBlock StaffRightMarks::PendingBlock() const {
    DetailBlock block;
    block.detailtbname = Table;
    block.keyColumn = KeyColumn;
    for (const QString& code : pendingGrants())
        block.insertdata.push_back({{{QStringLiteral("tablecode"), code}}});
    // value() yields an empty list for an unknown code and leaves the hash as it is, which this
    // const method needs.
    for (const QString& code : pendingRevokes())
        for (qint64 key : storedRows_.value(code))
            block.deldata.push_back({key});
    return block;
}

} // namespace arap
