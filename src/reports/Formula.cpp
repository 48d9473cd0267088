/*
 * Turns a report's selection formula into a parameterized SQL condition in two passes: the Lexer
 * cuts the text into tokens ending in an End token, and the Parser walks them by recursive
 * descent, from or down to and, not, comparisons and operands. Every literal becomes a ?
 * placeholder, and its value is appended to values_ in the order the placeholders appear in the
 * SQL. Every field must be one of the FormulaTables, so the only names that reach SQL come from
 * that list. Any part that cannot be read throws FormulaError with a 1-based position.
 */
#include "reports/Formula.h"

#include "core/Format.h"

namespace Reports {

namespace {

enum class Tok { End, Field, Number, Text, Date, Op, LParen, RParen, LBracket, RBracket, Comma, Plus, Word };

struct Token {
    Tok kind = Tok::End;
    QString text;    // operator, word (lower case), field "table.column", literal text
    QVariant value;  // number, date
    // Offset of the token's first character in the formula, counted from 0; errors report it plus
    // one.
    int at = 0;
};

class Lexer {
public:
    explicit Lexer(const QString& text) : s_(text) {}

    // Stops after the End token and includes it, so the Parser can always peek at a last token.
    QList<Token> all() {
        QList<Token> tokens;
        for (;;) {
            Token t = next();
            tokens << t;
            if (t.kind == Tok::End) return tokens;
        }
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        throw FormulaError(
            QStringLiteral("The selection formula cannot be read at position %1: %2.").arg(i_ + 1).arg(what));
    }

    Token next() {
        while (i_ < s_.size() && s_.at(i_).isSpace()) ++i_;
        Token t;
        t.at = int(i_);
        if (i_ >= s_.size()) return t;
        const QChar c = s_.at(i_);
        if (c == QLatin1Char('{')) {
            // The field runs to the first closing brace, and its text is trimmed and lower-cased:
            // {Patient . Name} gives "patient . name", and field() then trims both halves.
            const qsizetype close = s_.indexOf(QLatin1Char('}'), i_);
            if (close < 0) fail(QStringLiteral("a field is not closed with }"));
            t.kind = Tok::Field;
            t.text = s_.mid(i_ + 1, close - i_ - 1).trimmed().toLower();
            i_ = close + 1;
            return t;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            t.kind = Tok::Text;
            ++i_;
            QString text;
            for (;;) {
                // Reaching the end inside the quotes is an error; a quote of the other kind inside
                // is plain text.
                if (i_ >= s_.size()) fail(QStringLiteral("a text is not closed"));
                if (s_.at(i_) == c) {
                    // A doubled quote stands for one.
                    if (i_ + 1 < s_.size() && s_.at(i_ + 1) == c) {
                        text += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                text += s_.at(i_++);
            }
            t.text = text;
            return t;
        }
        // A date sits between two # signs. Its text must pass parseDate and is held as toDbDate's
        // value, so it binds like any other value.
        if (c == QLatin1Char('#')) {
            const qsizetype close = s_.indexOf(QLatin1Char('#'), i_ + 1);
            if (close < 0) fail(QStringLiteral("a date is not closed with #"));
            const QString text = s_.mid(i_ + 1, close - i_ - 1);
            const QDate date = parseDate(text);
            if (!date.isValid()) fail(QStringLiteral("\"%1\" is not a date").arg(text));
            t.kind = Tok::Date;
            t.value = toDbDate(date);
            i_ = close + 1;
            return t;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_.at(i_ + 1).isDigit())) {
            qsizetype j = i_;
            while (j < s_.size() && (s_.at(j).isDigit() || s_.at(j) == QLatin1Char('.'))) ++j;
            const QString number = s_.mid(i_, j - i_);
            bool ok = false;
            // With a dot the value is a double (3.5), otherwise a long long (12); a whole number
            // beyond the long long range also fails.
            if (number.contains(QLatin1Char('.'))) {
                t.value = number.toDouble(&ok);
            } else {
                t.value = number.toLongLong(&ok);
            }
            if (!ok) fail(QStringLiteral("\"%1\" is not a number").arg(number));
            t.kind = Tok::Number;
            i_ = j;
            return t;
        }
        // Words are lower-cased, so and, or, not, like and in match in any case; the Parser
        // decides what a word means.
        if (c.isLetter()) {
            qsizetype j = i_;
            while (j < s_.size() && (s_.at(j).isLetterOrNumber() || s_.at(j) == QLatin1Char('_'))) ++j;
            t.kind = Tok::Word;
            t.text = s_.mid(i_, j - i_).toLower();
            i_ = j;
            return t;
        }
        // Two-character operators are tried first, so that <= is not read as < followed by =.
        static const QStringList ops = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                        QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">")};
        for (const QString& op : ops) {
            if (s_.mid(i_, op.size()) == op) {
                t.kind = Tok::Op;
                t.text = op;
                i_ += op.size();
                return t;
            }
        }
        // Single-character punctuation. For any other character, i_ is stepped back so that the
        // error points at it.
        ++i_;
        switch (c.unicode()) {
            case '(': t.kind = Tok::LParen; return t;
            case ')': t.kind = Tok::RParen; return t;
            case '[': t.kind = Tok::LBracket; return t;
            case ']': t.kind = Tok::RBracket; return t;
            case ',': t.kind = Tok::Comma; return t;
            case '+': t.kind = Tok::Plus; return t;
            default: --i_; fail(QStringLiteral("\"%1\" is not allowed").arg(c));
        }
    }

    const QString& s_;
    qsizetype i_ = 0;
};

class Parser {
public:
    // Keeps references to the token list and the tables, which must outlive the parser;
    // parseFormula holds both for the whole parse.
    Parser(const QList<Token>& tokens, const FormulaTables& tables) : t_(tokens), tables_(tables) {}

    // The whole formula must be one or-expression; leftover tokens, such as a stray ), are an
    // error.
    WhereClause parse() {
        WhereClause where;
        where.sql = orExpr();
        if (peek().kind != Tok::End) fail(QStringLiteral("unexpected text after the end"));
        where.values = values_;
        return where;
    }

private:
    const Token& peek() const { return t_.at(p_); }
    Token take() { return t_.at(p_++); }
    bool isWord(const char* w) const { return peek().kind == Tok::Word && peek().text == QLatin1String(w); }

    [[noreturn]] void fail(const QString& what) const {
        throw FormulaError(
            QStringLiteral("The selection formula cannot be read at position %1: %2.").arg(peek().at + 1).arg(what));
    }

    // Chains nest to the left with explicit parentheses, so a or b or c gives ((a OR b) OR c) and
    // SQL precedence never decides the meaning.
    QString orExpr() {
        QString sql = andExpr();
        while (isWord("or")) {
            take();
            sql = QStringLiteral("(%1 OR %2)").arg(sql, andExpr());
        }
        return sql;
    }

    // and binds tighter than or, because each operand of or is a whole and-chain.
    QString andExpr() {
        QString sql = notExpr();
        while (isWord("and")) {
            take();
            sql = QStringLiteral("(%1 AND %2)").arg(sql, notExpr());
        }
        return sql;
    }

    // not applies to the next not-expression, so not not a is accepted.
    QString notExpr() {
        if (isWord("not")) {
            take();
            return QStringLiteral("(NOT %1)").arg(notExpr());
        }
        if (peek().kind == Tok::LParen) {
            // A parenthesis opens either a condition or a joined text; try the condition.
            const int saved = p_;
            const int savedValues = int(values_.size());
            take();
            try {
                const QString inner = orExpr();
                if (peek().kind == Tok::RParen) {
                    take();
                    // After the ), a comparison operator, like, in or + means the parenthesis was
                    // an operand, as in ({a.b}) = 1; the condition just read is then discarded.
                    if (peek().kind != Tok::Op && !isWord("like") && !isWord("in") && peek().kind != Tok::Plus)
                        return QStringLiteral("(%1)").arg(inner);
                }
            } catch (const FormulaError&) {
            }
            // The position and the values bound during the attempt are both rolled back, which
            // keeps values_ in step with the placeholders of the SQL finally kept. Example: ({a.b}
            // + {a.c}) = 'x' throws inside the attempt, comes here, and comparison then reads the
            // parenthesis as a joined text.
            p_ = saved;
            values_.resize(savedValues);
        }
        return comparison();
    }

    // A bare operand is refused: every condition needs =, <>, <, <=, >, >=, like or in.
    QString comparison() {
        const QString left = operand();
        if (peek().kind == Tok::Op) {
            const QString op = take().text;
            return QStringLiteral("%1 %2 %3").arg(left, op, operand());
        }
        if (isWord("like")) {
            take();
            if (peek().kind != Tok::Text) fail(QStringLiteral("like needs a text in quotes"));
            // The pattern is converted by likePattern and bound as a value. ESCAPE makes the
            // backslashes it adds literal.
            values_ << likePattern(take().text);
            return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(left);
        }
        if (isWord("in")) {
            take();
            // in [] is refused, because the first item must already be a literal. Each item adds
            // one ? and one value in list order, so in [1,'a'] gives IN (?,?) with the values 1
            // and a.
            if (take().kind != Tok::LBracket) fail(QStringLiteral("in needs a list in [ ]"));
            QStringList items;
            for (;;) {
                const Token item = take();
                if (item.kind == Tok::Number || item.kind == Tok::Date)
                    values_ << item.value;
                else if (item.kind == Tok::Text)
                    values_ << item.text;
                else
                    fail(QStringLiteral("an in list holds numbers, texts or dates"));
                items << QStringLiteral("?");
                const Token sep = take();
                if (sep.kind == Tok::RBracket) break;
                if (sep.kind != Tok::Comma) fail(QStringLiteral("the in list is not closed with ]"));
            }
            return QStringLiteral("%1 IN (%2)").arg(left, items.join(QLatin1Char(',')));
        }
        fail(QStringLiteral("a comparison is expected"));
    }

    // term ('+' term)*: '+' joins texts.
    QString operand() {
        QStringList parts{term()};
        while (peek().kind == Tok::Plus) {
            take();
            parts << term();
        }
        if (parts.size() == 1) return parts.first();
        // Each part is wrapped in coalesce, so a NULL field joins as empty text instead of making
        // the whole result NULL. Example: {t.a} + ' ' gives (coalesce("x"."a",'') ||
        // coalesce(?,'')), where x is the SQL name of t.
        for (QString& part : parts) part = QStringLiteral("coalesce(%1,'')").arg(part);
        return QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" || ")));
    }

    QString term() {
        const Token t = take();
        switch (t.kind) {
            case Tok::Field: return field(t);
            case Tok::Number:
            // Literals never enter the SQL text: each becomes ? and its value is bound in order.
            case Tok::Date: values_ << t.value; return QStringLiteral("?");
            case Tok::Text: values_ << t.text; return QStringLiteral("?");
            // A parenthesis here holds only an operand, never a condition; notExpr has already
            // tried reading it as a condition.
            case Tok::LParen: {
                const QString inner = operand();
                if (take().kind != Tok::RParen) fail(QStringLiteral("a ( is not closed"));
                return inner;
            }
            // Stepping back makes the error point at the offending token.
            default: --p_; fail(QStringLiteral("a field, number, text or date is expected"));
        }
    }

    QString field(const Token& t) {
        // The text is split at its first dot. With no dot, left() returns the whole text and the
        // check below refuses it.
        const qsizetype dot = t.text.indexOf(QLatin1Char('.'));
        const QString table = t.text.left(dot).trimmed();
        const QString column = t.text.mid(dot + 1).trimmed();
        if (dot < 0 || !tables_.sqlName.contains(table))
            throw FormulaError(
                QStringLiteral("The selection formula names {%1}, which is not a field of this report.").arg(t.text));
        // The column must be listed for that table; both names are already lower case, because the
        // lexer lower-cased the field.
        if (!tables_.columns.value(table).contains(column))
            throw FormulaError(
                QStringLiteral("The selection formula names {%1}, which is not a field of this report.").arg(t.text));
        // The formula table is replaced by its SQL name or alias, and both names are
        // double-quoted: {patient.name} with alias p gives "p"."name".
        return QStringLiteral("\"%1\".\"%2\"").arg(tables_.sqlName.value(table), column);
    }

    // '*' and '?' are the wildcards; %, _ and \ match themselves.
    static QString likePattern(const QString& pattern) {
        // Example: A*_1? becomes A%\_1_, where the original underscore is escaped and the ?
        // becomes an underscore.
        QString out;
        for (QChar c : pattern) {
            if (c == QLatin1Char('*'))
                out += QLatin1Char('%');
            else if (c == QLatin1Char('?'))
                out += QLatin1Char('_');
            else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
                out += QLatin1Char('\\') + c;
            else
                out += c;
        }
        return out;
    }

    const QList<Token>& t_;
    const FormulaTables& tables_;
    int p_ = 0;
    QVariantList values_;
};

}  // namespace

WhereClause parseFormula(const QString& formula, const FormulaTables& tables) {
    // A blank or all-space formula selects everything: its clause has empty sql and no values.
    if (formula.trimmed().isEmpty()) return {};
    // The tokens are held in a named local because Parser keeps a reference to them.
    const QList<Token> tokens = Lexer(formula).all();
    return Parser(tokens, tables).parse();
}

// Example: O'Neil becomes 'O''Neil', which the lexer reads back as the original text.
QString formulaText(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

}  // namespace Reports
