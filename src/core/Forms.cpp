/*
 * Fills and reads combo boxes, tick lists and grids from db() queries, storing each row's code as
 * item data that comboCode, listCode and checkedCodes read back. It also allocates next keys and
 * file numbers, filters typed keys, validates text and copies or deletes files. The routines
 * wrapped in try catch std::exception, pass it to showError and return a fallback value. The Fill
 * routines for combos and lists have no such trap. KeyFilter applies FilterKey's character classes
 * to a QLineEdit through an event filter.
 */
#include "core/Forms.h"

#include "core/Db.h"
#include "core/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSaveFile>
#include <QSqlRecord>

// Any exception is shown and gives 0, which a caller must treat as failure because keys start at
// 1.
qint64 NextId(const QString& table, const QString& column) {
    try {
        return db().nextId(table, column);
    } catch (const std::exception& e) {
        showError(e);
        return 0;
    }
}

QString NextFileNumber(const QString& table, const QString& column, int mode, const QString& prefix) {
    try {
        if (mode != 1 && mode != 2) return {};
        // Table and column names are spliced into the SQL text, because identifiers cannot be
        // bound.
        if (!isPlainIdentifier(table) || !isPlainIdentifier(column))
            throw DbError(QStringLiteral("Invalid table or column name: %1.%2").arg(table, column));
        // Text order: zero padding keeps it equal to number order up to five digits.
        const QVariant max = db().scalar(QStringLiteral("select max(%1) as maxid from %2").arg(column, table));
        // An empty table gives Null, so the remainder is empty, the number stays 0, and the result
        // is "00001".
        const QString largest = max.isNull() ? QString() : max.toString();
        // In mode 2, the prefix's length is cut from the largest value: prefix "INV-" and largest
        // "INV-00041" give 41, and the result is "INV-00042".
        const QString remainder = (mode == 2 ? largest.mid(prefix.size()) : largest).trimmed();
        qint64 number = 0;
        if (!remainder.isEmpty()) {
            bool ok = false;
            number = remainder.toLongLong(&ok);
            if (!ok || number < 0)
                throw DbError(QStringLiteral("The last number \"%1\" does not end in a number, so the next one "
                                             "cannot be counted. Type the number by hand.")
                                  .arg(largest));
        }
        // Five is only a minimum width, so 99999 is followed by "100000".
        const QString digits = QStringLiteral("%1").arg(number + 1, 5, 10, QLatin1Char('0'));
        return mode == 2 ? prefix + digits : digits;
    } catch (const std::exception& e) {
        showError(e);
        return {};
    }
}

void FillCodeNameCombo(QComboBox* combo, const QString& sql, const QVariantList& params, const QString& firstEntry,
                       int index) {
    QSqlQuery query = db().exec(sql, params);
    combo->clear();
    bool any = false;
    while (query.next()) {
        // The first entry is added lazily inside the loop, so a query with no rows leaves the
        // combo empty.
        if (!any && !firstEntry.trimmed().isEmpty()) combo->addItem(firstEntry, qint64(0));
        any = true;
        combo->addItem(query.value(QStringLiteral("name")).toString(), query.value(QStringLiteral("code")).toLongLong());
    }
    if (!any) {
        combo->setCurrentIndex(-1);
        return;
    }
    // The index counts the first entry when one is present. With "(All)" and three rows, index 2
    // selects the second row from the query. An index out of range selects entry 0.
    combo->setCurrentIndex(index > 0 && index < combo->count() ? index : 0);
}

void FillCodeNameList(QListWidget* list, const QString& sql, const QVariantList& params) {
    QSqlQuery query = db().exec(sql, params);
    list->clear();
    while (query.next()) {
        // Passing the list as parent adds the item to it, and the list owns it. The code is kept
        // in Qt::UserRole for listCode.
        auto* item = new QListWidgetItem(query.value(QStringLiteral("name")).toString(), list);
        item->setData(Qt::UserRole, query.value(QStringLiteral("code")).toLongLong());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->setCurrentRow(list->count() > 0 ? 0 : -1);
}

void SelectComboItem(QComboBox* combo, qint64 code, const QString& text) {
    try {
        // Clearing the selection first means that when nothing matches, nothing stays selected.
        combo->setCurrentIndex(-1);
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i) {
            // Non-empty text takes precedence and the code is then ignored. The first entry
            // carries code 0, so code 0 with empty text selects it.
            if (!text.isEmpty() ? combo->itemText(i) == text : combo->itemData(i).toLongLong() == code) found = i;
        }
        if (found >= 0) combo->setCurrentIndex(found);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void SelectListCode(QListWidget* list, qint64 code) {
    try {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const bool match = listCode(item) == code;
            // Each item is set, so an earlier tick or selection that no longer matches is cleared.
            // Checkable items are ticked, and the others are selected.
            if (item->flags() & Qt::ItemIsUserCheckable)
                item->setCheckState(match ? Qt::Checked : Qt::Unchecked);
            else
                item->setSelected(match);
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

qint64 comboCode(const QComboBox* combo) {
    // Index -1 gives 0. The first entry also gives 0, because it was stored with code 0.
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

qint64 listCode(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toLongLong() : 0; }

QList<qint64> checkedCodes(const QListWidget* list) {
    QList<qint64> codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) codes << listCode(list->item(i));
    return codes;
}

void FillGrid(Grid* grid, const QString& sql, const QVariantList& params, const GridLayout& layout) {
    try {
        QSqlQuery query = db().exec(sql, params);
        QVector<QVector<QVariant>> rows;
        const QSqlRecord record = query.record();
        const int columns = record.count();
        // All values are read into memory before the model is touched, with the column count taken
        // from the query's record.
        while (query.next()) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c) row[c] = query.value(c);
            rows.push_back(std::move(row));
        }
        QStringList headers;
        if (rows.isEmpty()) {
            headers = layout.headers.split(QLatin1Char('|'));
            // One empty row keeps the headers from the layout visible when the result has no rows.
            rows.push_back({});
        } else {
            headers << QStringLiteral("No");
            for (int c = 0; c < columns; ++c) headers << record.fieldName(c);
        }
        GridModel* model = grid->gridModel();
        // The kinds are set before the content, so the new rows are shown with them.
        model->setKinds(layout.kinds);
        model->setContent(headers, std::move(rows));
        // Columns hidden by an earlier fill are shown again before the widths are set.
        for (int c = 0; c < grid->cols(); ++c) grid->setColumnHidden(c, false);
        grid->setColumnWidthsTwips(layout.widths);
    } catch (const std::exception& e) {
        showError(e);
    }
}

int FilterKey(int keyAscii, int mode) {
    // Backspace (8) passes in every mode. In mode 3, "5" and "." pass and "-" returns 0.
    if (keyAscii == 8) return keyAscii;
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const bool letter = (keyAscii >= 'a' && keyAscii <= 'z') || (keyAscii >= 'A' && keyAscii <= 'Z');
    bool pass = true;
    switch (mode) {
    case 1: pass = digit; break;
    case 2: pass = letter; break;
    case 3: pass = digit || keyAscii == '.'; break;
    case 4: pass = digit || keyAscii == ',' || keyAscii == '-'; break;
    case 5: pass = letter || keyAscii == '.' || keyAscii == ' '; break;
    case 6: pass = letter || keyAscii == '.' || keyAscii == ',' || keyAscii == ' '; break;
    default: break;
    }
    return pass ? keyAscii : 0;
}

namespace {

// Swallows typed characters outside a FilterKey class. Editing keys and shortcuts
// (arrows, Delete, Ctrl+C) carry no printable text and pass.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, int mode) : QObject(parent), mode_(mode) {}

protected:
    // Returning true consumes the key press. Shift is not among the modifiers that pass, so
    // capital letters are checked like any other letter. Keys whose text is not printable, such as
    // Enter and Tab, pass.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint()) return false;
        for (QChar c : text) {
            // Non-ASCII characters map to codes of 0x7f00 and above, for example é (0xE9) becomes
            // 0x7fE9. These fall outside every class of modes 1 to 6 and pass in the other modes.
            // One refused character swallows the whole event.
            const int code = c.unicode() < 128 ? c.unicode() : 0x7f00 | (c.unicode() & 0xff);
            if (FilterKey(code, mode_) == 0) return true;
        }
        return false;
    }

private:
    int mode_;
};

}  // namespace

// The filter is parented to the box and is deleted with it.
void installKeyFilter(QLineEdit* box, int mode) { box->installEventFilter(new KeyFilter(box, mode)); }

bool ValidateText(const QString& text, int mode) {
    // Text of blanks only passes in every mode.
    if (text.trimmed().isEmpty()) return true;
    if (mode == 1) {
        for (QChar c : text)
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                return true;
        return false;
    }
    if (mode == 2) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        const qsizetype at = text.indexOf(QLatin1Char('@'));
        if (dot <= 0 || at <= 0) return false;
        if (at == dot + 1 || dot == at + 1) return false;
        if (text.indexOf(QLatin1Char('@'), at + 1) >= 0) return false;
        if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('@'))) return false;
        return true;
    }
    return false;
}

void SelectAllText(QLineEdit* box) {
    box->setCursorPosition(0);
    // The length is the trimmed size counted from position 0, so with surrounding blanks the
    // selection does not line up with the words.
    box->setSelection(0, int(box->text().trimmed().size()));
}

bool CopyFileBytes(const QString& source, const QString& destination) {
    try {
        QFile in(source);
        // A missing source returns true and leaves the destination unchanged.
        if (!in.exists()) return true;
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()).toStdString());
        const QByteArray bytes = in.readAll();
        // readAll reports no failure itself, so the device error is checked afterwards.
        if (in.error() != QFileDevice::NoError)
            throw std::runtime_error(QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()).toStdString());
        // Written beside the destination and renamed, so a failed copy leaves the old file.
        QSaveFile out(destination);
        // Any failure before commit discards the temporary file beside the destination, so the old
        // destination remains.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw std::runtime_error(
                QStringLiteral("Cannot write \"%1\": %2").arg(destination, out.errorString()).toStdString());
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

bool DeleteFileIfExists(const QString& path) {
    try {
        QFileInfo info(path);
        // exists() follows links, so a dangling symbolic link reports false. isSymLink still lets
        // the link itself be removed.
        if (!info.exists() && !info.isSymLink()) return true;
        // The owner's write bit stands for the read-only mark (root passes access checks).
        if (!info.permission(QFileDevice::WriteOwner))
            throw std::runtime_error(QStringLiteral("Permission denied: \"%1\" is read-only.").arg(path).toStdString());
        QFile file(path);
        if (!file.remove())
            throw std::runtime_error(QStringLiteral("Cannot delete \"%1\": %2").arg(path, file.errorString()).toStdString());
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

QString containsPattern(const QString& text) {
    QString escaped = text;
    // The backslash is escaped first. Otherwise the backslashes added for "%" and "_" would be
    // doubled. "50%_off" becomes "%50\%\_off%".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Only the space character counts as a blank. "ann  mary mcDonald" becomes "Ann Mary McDonald",
// and other letters keep their case.
QString ProperCaseName(const QString& name) {
    if (name.isEmpty()) return {};
    QString out;
    out.reserve(name.size());
    out += name.at(0).toUpper();
    bool inBlanks = false;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char(' ')) {
            if (!inBlanks) out += c;
            inBlanks = true;
        } else if (inBlanks) {
            out += c.toUpper();
            inBlanks = false;
        } else {
            out += c;
        }
    }
    return out;
}
