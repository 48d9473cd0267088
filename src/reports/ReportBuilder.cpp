/*
 * Turns a numbered report request into a ReportDocument. buildReport looks up the definition,
 * parses the selection formula against the store's tables, fills in caption, orientation and
 * header lines, fetches the rows once, then hands them to the one builder that matches the
 * definition's kind. List reports become a single table with group subtotals and a grand total,
 * and profit and loss becomes an indented table with a net line. Medical records, invoices and
 * patient files add headings, fields, paragraphs and tables, with a page break before every block
 * except the first. The invoice and patient-file builders query the store again for each id, taken
 * from the first column of each row.
 */
#include "reports/ReportBuilder.h"

#include "core/Format.h"
#include "reports/Catalogue.h"
#include "reports/Formula.h"
#include "reports/ReportStore.h"

#include <QFile>
#include <QSet>
#include <cmath>

namespace Reports {

namespace {

// Strips surrounding blanks, then one pair of enclosing single quotes: " 'abc' " gives "abc". A
// lone "'" stays as it is, because the pair needs at least two characters.
QString unquoted(const QString& parameter) {
    QString p = parameter.trimmed();
    if (p.size() >= 2 && p.startsWith(QLatin1Char('\'')) && p.endsWith(QLatin1Char('\''))) p = p.mid(1, p.size() - 2);
    return p;
}

// Values within 1e-9 of a whole number print without decimals, so 3.0000000001 gives "3", while
// 2.5 goes through formatAmount; used for quantities and the discount percentage.
QString quantity(const QVariant& value) {
    const double v = value.toDouble();
    return std::abs(v - std::round(v)) < 1e-9 ? QString::number(qint64(std::llround(v))) : formatAmount(v);
}

// A null value shows as empty text whatever the column kind; Text and any kind not handled above
// fall back to the value's own string form.
QString shown(const QVariant& value, ColumnKind kind) {
    if (value.isNull()) return {};
    switch (kind) {
        case ColumnKind::Amount: return Money::fromVariant(value).toString();
        case ColumnKind::Date: return formatDate(dateFromDb(value));
        case ColumnKind::DateTime: {
            const QDateTime t = dateTimeFromDb(value);
            // A date-time that fails to convert shows the raw stored text rather than an empty
            // cell.
            return t.isValid() ? formatDate(t.date()) + t.toString(QStringLiteral(" HH:mm")) : value.toString();
        }
        case ColumnKind::Moment: return formatMoment(dateTimeFromDb(value));
        case ColumnKind::Number: return quantity(value);
        case ColumnKind::Text: break;
    }
    return value.toString();
}

QString recordCount(qsizetype n) {
    return n == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(n);
}

// Rows must arrive ordered by section: a section that reappears after another one opens a second
// group with its own header and subtotal.
void buildList(ReportDocument& doc, const ReportDefinition& def, const ReportRows& rows) {
    QList<TableColumn> columns;
    for (const ReportColumn& c : def.columns)
        columns << TableColumn{c.header, c.weight, c.kind == ColumnKind::Amount || c.kind == ColumnKind::Number};
    const int n = int(def.columns.size());
    bool anyTotal = false;
    for (const ReportColumn& c : def.columns) anyTotal = anyTotal || c.total;
    // One Money slot per column; slots of columns without a total stay zero and are never shown.
    QList<Money> groupSum(n), grandSum(n);
    QList<TableRow> table;
    // Records seen in the group and in the whole report: a record on several rows
    // counts once, and its once-per-record figures are summed once.
    const bool keyed = !def.recordKey.isEmpty();
    QSet<QString> groupRecords, allRecords;
    int groupRows = 0;
    // Keyed lists count distinct records in the group, unkeyed ones count rows: three rows of one
    // record give "1 record" or "3 records".
    const auto groupCount = [&] { return keyed ? groupRecords.size() : groupRows; };
    // The label goes in the first cell, but if the first column itself is totalled its sum
    // overwrites the label.
    auto totalRow = [&](TableRow::Kind kind, const QString& label, const QList<Money>& sums) {
        TableRow row{kind, QStringList(n, QString())};
        row.cells[0] = label;
        for (int c = 0; c < n; ++c)
            if (def.columns[c].total) row.cells[c] = sums[c].toString();
        table << row;
    };
    const bool grouped = !def.section.isEmpty();
    for (qsizetype r = 0; r < rows.values.size(); ++r) {
        // A group starts at the first row and wherever the section differs from the previous
        // row's.
        if (grouped && (r == 0 || rows.sections[r] != rows.sections[r - 1])) {
            // The first group has no predecessor, so no subtotal is written before it; without any
            // totalled column no subtotal rows appear at all.
            if (r > 0 && anyTotal)
                totalRow(TableRow::Kind::Subtotal, QStringLiteral("Subtotal (%1)").arg(recordCount(groupCount())),
                         groupSum);
            groupSum = QList<Money>(n);
            groupRows = 0;
            groupRecords.clear();
            const QString title = rows.sections[r];
            // Dates stand as sections of the appointment list.
            const QDate asDate = QDate::fromString(title, QStringLiteral("yyyy-MM-dd"));
            table << TableRow{
                TableRow::Kind::Group,
                {asDate.isValid() ? formatDate(asDate) : (title.isEmpty() ? QStringLiteral("(none)") : title)}};
        }
        const QString record = keyed ? rows.records[r] : QString();
        // A record already seen in this group or report adds nothing more to once-per-record
        // columns. A record spread over two groups with 50 in such a column adds 50 to each
        // group's subtotal but only once to the grand total, so subtotals can sum to more than the
        // total.
        const bool newInGroup = !keyed || !groupRecords.contains(record);
        const bool newInReport = !keyed || !allRecords.contains(record);
        TableRow row;
        for (int c = 0; c < n; ++c) {
            const QVariant& v = rows.values[r][c];
            row.cells << shown(v, def.columns[c].kind);
            if (def.columns[c].total) {
                const Money m = Money::fromVariant(v);
                const bool once = def.columns[c].oncePerRecord;
                if (!once || newInGroup) groupSum[c] += m;
                if (!once || newInReport) grandSum[c] += m;
            }
        }
        table << row;
        // Counted even when keyed, but only read for unkeyed lists.
        ++groupRows;
        if (keyed) {
            groupRecords.insert(record);
            allRecords.insert(record);
        }
    }
    // Closes the last group, which the loop never reaches; skipped for an empty report, which has
    // no group at all.
    if (grouped && anyTotal && !rows.values.isEmpty())
        totalRow(TableRow::Kind::Subtotal, QStringLiteral("Subtotal (%1)").arg(recordCount(groupCount())), groupSum);
    // The grand total row is written even when there are no rows, then showing zero sums.
    if (anyTotal) totalRow(TableRow::Kind::Total, QStringLiteral("Total"), grandSum);
    doc.addTable(columns, table);
    // The closing count uses distinct records when keyed, so it can be smaller than the number of
    // table rows.
    doc.addText(recordCount(keyed ? allRecords.size() : rows.values.size()));
}

// Column 0 holds the description and column 1 the amount; every amount adds into the net line.
void buildProfitLoss(ReportDocument& doc, const ReportRows& rows) {
    QList<TableRow> table;
    Money net;
    for (const QVariantList& v : rows.values) {
        const QString description = v[0].toString();
        // Leading blanks of a line are its indentation.
        qsizetype indent = 0;
        while (indent < description.size() && description.at(indent) == QLatin1Char(' ')) ++indent;
        const Money value = Money::fromVariant(v[1]);
        net += value;
        table << TableRow{TableRow::Kind::Data,
                          {QString(indent, QChar(0x2007)) + description.mid(indent), value.toString()}};
    }
    table << TableRow{TableRow::Kind::Total,
                      {net.cents() >= 0 ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss"), net.toString()}};
    doc.addTable({{QStringLiteral("Description"), 4}, {QStringLiteral("Amount"), 1.2, true}}, table);
}

// Rows are grouped by section; each section after the first starts on a new page under its own
// heading. Column 0 is the visit time and column 1 the doctor; each later column becomes a
// paragraph titled by its header, skipped when its text is blank.
void buildMedicalRecords(ReportDocument& doc, const ReportDefinition& def, const ReportRows& rows) {
    for (qsizetype r = 0; r < rows.values.size(); ++r) {
        if (r == 0 || rows.sections[r] != rows.sections[r - 1]) {
            if (r > 0) doc.addPageBreak();
            doc.addHeading(rows.sections[r]);
        }
        const QVariantList& v = rows.values[r];
        doc.addFields({{QStringLiteral("Visit"), shown(v[0], ColumnKind::DateTime)},
                       {QStringLiteral("Doctor"), v[1].toString()}});
        for (int c = 2; c < def.columns.size(); ++c)
            if (!v[c].toString().trimmed().isEmpty()) doc.addParagraph(def.columns[c].header, v[c].toString());
        doc.addSpace(8);
    }
    if (rows.values.isEmpty()) doc.addText(recordCount(0));
}

// Trims each part and drops the blank ones before joining: {" A ", "", "B"} gives "A, B", so
// missing address parts leave no stray separators.
QString joined(const QStringList& parts, const QString& separator = QStringLiteral(", ")) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(separator);
}

// One invoice: clinic address and contact lines from the setup, invoice fields, a line-item table
// with subtotal, discount and net, a payments table, the balance and optional notes.
void buildInvoice(ReportDocument& doc, ReportStore& store, qint64 invoiceId, bool first) {
    if (!first) doc.addPageBreak();
    const QVariantMap setup = store.setup();
    const QString address = joined({setup.value("setup_address").toString(), setup.value("setup_city").toString(),
                                    setup.value("setup_state").toString(), setup.value("setup_zip").toString(),
                                    setup.value("setup_country").toString()});
    if (!address.isEmpty()) doc.addText(address);
    // Phone and fax get their prefix only when present; the e-mail goes in bare, and the parts are
    // separated by three spaces.
    const QString contact = joined(
        {setup.value("setup_phone").toString().isEmpty() ? QString() : "Phone " + setup.value("setup_phone").toString(),
         setup.value("setup_fax").toString().isEmpty() ? QString() : "Fax " + setup.value("setup_fax").toString(),
         setup.value("setup_email").toString()},
        QStringLiteral("   "));
    if (!contact.isEmpty()) doc.addText(contact);
    doc.addSpace(6);

    const QVariantMap inv = store.invoice(invoiceId);
    doc.addHeading(QStringLiteral("Invoice %1").arg(inv.value("inv_number").toString()));
    const QString speciality = inv.value("speciality").toString();
    doc.addFields(
        {{QStringLiteral("Invoice #"), inv.value("inv_number").toString()},
         {QStringLiteral("Date"), formatDate(dateFromDb(inv.value("inv_date")))},
         {QStringLiteral("Patient"),
          joined({inv.value("patient_firstname").toString(), inv.value("patient_lastname").toString()},
                 QStringLiteral(" "))},
         {QStringLiteral("File #"), inv.value("patient_regno").toString()},
         {QStringLiteral("Address"), joined({inv.value("patient_address").toString(),
                                             inv.value("patient_city").toString(), inv.value("country").toString()})},
         {QStringLiteral("Mobile"), inv.value("patient_mobileno").toString()},
         {QStringLiteral("Doctor"),
          inv.value("doctor").toString() +
              (speciality.isEmpty() || speciality == QLatin1String("None") ? QString() : " (" + speciality + ")")},
         {QStringLiteral("Made by"), inv.value("madeby").toString()},
         {QStringLiteral("Insurance"),
          inv.value("inv_insid").toLongLong() == 1 ? QStringLiteral("None") : inv.value("ins_name").toString()},
         {QStringLiteral("Insurance No"), inv.value("patient_insurance_no").toString()},
         {QStringLiteral("Payment Mode"), inv.value("mode").toString()}});
    doc.addSpace(6);

    QList<TableRow> lines;
    Money subtotal;
    for (const QVariantList& line : store.invoiceLines(invoiceId)) {
        const Money price = Money::fromVariant(line[2]);
        // Each line's amount is its unit price times its quantity: 25.00 at quantity 2 gives
        // 50.00, and the subtotal adds every line.
        const Money amount = price.times(line[1].toDouble());
        subtotal += amount;
        lines << TableRow{TableRow::Kind::Data,
                          {line[0].toString(), quantity(line[1]), price.toString(), amount.toString()}};
    }
    const double discountPercent = inv.value("inv_discount").toDouble();
    // The discount is a percentage of the subtotal: 10 on a subtotal of 200.00 takes off 20.00 and
    // leaves a net of 180.00.
    const Money discount = subtotal.percent(discountPercent);
    const Money net = subtotal - discount;
    lines << TableRow{TableRow::Kind::Subtotal,
                      {QStringLiteral("Subtotal"), QString(), QString(), subtotal.toString()}};
    lines << TableRow{TableRow::Kind::Subtotal,
                      {QStringLiteral("Discount (%1%)").arg(quantity(discountPercent)), QString(), QString(),
                       (-discount).toString()}};
    lines << TableRow{TableRow::Kind::Total, {QStringLiteral("Net Amount"), QString(), QString(), net.toString()}};
    doc.addTable({{QStringLiteral("Treatment"), 4},
                  {QStringLiteral("Qty"), 0.7, true},
                  {QStringLiteral("Unit Price"), 1.2, true},
                  {QStringLiteral("Amount"), 1.2, true}},
                 lines);

    doc.addHeading(QStringLiteral("Payments"));
    QList<TableRow> payments;
    Money patientPaid, insurerPaid;
    // Payment columns are date, mode, patient share, insurer share, receiver and notes; the two
    // shares are summed apart.
    for (const QVariantList& p : store.invoicePayments(invoiceId)) {
        const Money pat = Money::fromVariant(p[2]), ins = Money::fromVariant(p[3]);
        patientPaid += pat;
        insurerPaid += ins;
        payments << TableRow{TableRow::Kind::Data,
                             {formatDate(dateFromDb(p[0])), p[1].toString(), pat.toString(), ins.toString(),
                              p[4].toString(), p[5].toString()}};
    }
    payments << TableRow{TableRow::Kind::Total,
                         {QStringLiteral("Total paid"), QString(), patientPaid.toString(), insurerPaid.toString(),
                          QString(), QString()}};
    doc.addTable({{QStringLiteral("Date"), 1.1},
                  {QStringLiteral("Mode"), 1},
                  {QStringLiteral("Patient Paid"), 1.1, true},
                  {QStringLiteral("Insurer Paid"), 1.1, true},
                  {QStringLiteral("Received by"), 1.5},
                  {QStringLiteral("Notes"), 2}},
                 payments);
    // Net minus everything paid by patient and insurer; it goes negative when more was paid than
    // owed.
    const Money balance = net - patientPaid - insurerPaid;
    doc.addText(QStringLiteral("Balance: %1").arg(balance.toString()), true);
    const QString notes = inv.value("inv_notes").toString().trimmed();
    if (!notes.isEmpty()) doc.addParagraph(QStringLiteral("Notes"), notes);
}

void buildPatientFile(ReportDocument& doc, ReportStore& store, qint64 patientId, bool first) {
    if (!first) doc.addPageBreak();
    const QVariantMap pt = store.patient(patientId);
    // The title text precedes the name only when the patient's title value is above zero.
    const QString title =
        pt.value("patient_title").toInt() > 0 ? pt.value("title").toString() + QLatin1Char(' ') : QString();
    doc.addHeading(title + joined({pt.value("patient_firstname").toString(), pt.value("patient_lastname").toString()},
                                  QStringLiteral(" ")));
    // Reads a field as text; a key absent from the map gives an empty string.
    auto v = [&pt](const char* key) { return pt.value(QLatin1String(key)).toString(); };
    doc.addFields({{QStringLiteral("File #"), v("patient_regno")},
                   {QStringLiteral("Sex"), v("sex")},
                   {QStringLiteral("Date of Birth"), formatDate(dateFromDb(pt.value("patient_dob")))},
                   {QStringLiteral("Nationality"), v("nationality")},
                   {QStringLiteral("Mobile"), v("patient_mobileno")},
                   {QStringLiteral("Phone"), v("patient_phoneno")},
                   {QStringLiteral("Fax"), v("patient_fax")},
                   {QStringLiteral("E-mail"), v("patient_email")},
                   {QStringLiteral("Address"), v("patient_address")},
                   {QStringLiteral("City"), v("patient_city")},
                   {QStringLiteral("State"), v("patient_state")},
                   {QStringLiteral("Zip"), v("patient_zip")},
                   {QStringLiteral("Country"), v("country")},
                   {QStringLiteral("Doctor"), v("doctor")},
                   {QStringLiteral("Insurance"),
                    pt.value("patient_insurance").toLongLong() == 1 ? QStringLiteral("None") : v("ins_name")},
                   {QStringLiteral("Insurance No"), v("patient_insurance_no")},
                   {QStringLiteral("Referred by"), v("reference_name")},
                   {QStringLiteral("Registered"), formatDate(dateFromDb(pt.value("patient_date_created")))}});
    doc.addHeading(QStringLiteral("Employer"));
    doc.addFields(
        {{QStringLiteral("Employer"), v("patient_employer")},
         {QStringLiteral("Occupation"), v("patient_emp_occupation")},
         {QStringLiteral("Phone"), v("patient_emp_phone")},
         {QStringLiteral("Address"), joined({v("patient_emp_address"), v("patient_emp_city"), v("patient_emp_zip")})}});
    const QStringList diseases = store.patientDiseases(patientId);
    doc.addHeading(QStringLiteral("Diseases"));
    // An empty disease list shows "None recorded" rather than a blank line.
    doc.addText(diseases.isEmpty() ? QStringLiteral("None recorded") : diseases.join(QStringLiteral(", ")));
    const QString comments = v("patient_comments").trimmed();
    if (!comments.isEmpty()) doc.addParagraph(QStringLiteral("Comments"), comments);
}

}  // namespace

// Throws std::runtime_error when the report number has no definition; the store is opened only
// after that check.
std::unique_ptr<ReportDocument> buildReport(const ReportRequest& request, const QString& databasePath,
                                            const QString& clinicName) {
    const ReportDefinition* def = reportDefinition(request.Number);
    if (!def)
        throw std::runtime_error(QStringLiteral("There is no report number %1; reports are numbered 1 to 28.")
                                     .arg(request.Number)
                                     .toStdString());
    // The store lives until the builders finish, since the invoice and patient-file builders query
    // it again for each id.
    ReportStore store(databasePath);
    const WhereClause where = parseFormula(request.SelectionFormula, store.formulaTables(*def));

    auto doc = std::make_unique<ReportDocument>();
    doc->caption = def->caption;
    doc->orientation = def->landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The clinic name shows only for definitions with some header.
    if (def->header != HeaderFields::None) doc->clinicName = clinicName;
    const QString from = unquoted(request.Parameter1), to = unquoted(request.Parameter2);
    // The period line appears only when at least one bound is given, whereas profit and loss
    // always shows it, even with both bounds empty.
    if (def->header == HeaderFields::PeriodAndClinic && (!from.isEmpty() || !to.isEmpty()))
        doc->filterLine = QStringLiteral("From %1 to %2").arg(from, to);
    if (def->header == HeaderFields::ProfitLoss) {
        doc->filterLine = QStringLiteral("From %1 to %2").arg(from, to);
        if (!unquoted(request.Parameter3).isEmpty())
            doc->filterLine += QStringLiteral("   Doctor: ") + unquoted(request.Parameter3);
    }

    // All rows are fetched once, with the parsed selection, before any builder runs.
    const ReportRows rows = store.rows(*def, where);
    switch (def->kind) {
        case ReportKind::List: buildList(*doc, *def, rows); break;
        case ReportKind::ProfitLoss: buildProfitLoss(*doc, rows); break;
        case ReportKind::MedicalRecord: buildMedicalRecords(*doc, *def, rows); break;
        case ReportKind::Invoice:
        case ReportKind::PatientFile:
            for (qsizetype r = 0; r < rows.values.size(); ++r) {
                // The first column of each row is the invoice or patient id; passing r == 0 lets
                // every block but the first begin on a new page.
                const qint64 id = rows.values[r][0].toLongLong();
                if (def->kind == ReportKind::Invoice)
                    buildInvoice(*doc, store, id, r == 0);
                else
                    buildPatientFile(*doc, store, id, r == 0);
            }
            // An empty selection still yields a document, holding just "0 records".
            if (rows.values.isEmpty()) doc->addText(recordCount(0));
            break;
    }
    return doc;
}

// Delegates to the document's own PDF writer.
void writePdf(ReportDocument& document, const QString& path) {
    document.writePdf(path);
}

}  // namespace Reports
