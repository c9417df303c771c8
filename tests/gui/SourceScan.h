/*
 * Gives tests the project's sources as text. sourcesUnder walks a folder of the tree named by
 * TT_SOURCE_DIR, including subfolders, reads every .cpp and .h file through readFile, and returns
 * them sorted by relative path. literalsOf scans one file's text once, from left to right, and
 * returns each string literal's body with the offset where it starts. lineOf turns such an offset
 * into a line number for a failure message. The functions keep no state and can be called in any
 * order.
 */
#pragma once
// Reading the project's own sources in tests: the files of a folder and the string literals of
// a C++ source, comments skipped.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>

namespace tt::test {

// A file that cannot be opened reads as an empty string, so it looks the same as an empty file;
// the bytes are decoded as UTF-8.
inline QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A C++ source's string literals, each with its start in the text; comments are skipped.
struct Literal {
    QString text;
    // Index of the opening quote, or of the R of a raw literal, in the scanned text; lineOf takes
    // it.
    qsizetype position;
};

// The index jumps past each comment or literal as a whole, so a quote inside a comment or a slash
// inside a string starts nothing. Escapes are kept as written: "a\n" yields a, a backslash and n,
// not a newline.
inline QList<Literal> literalsOf(const QString &source)
{
    QList<Literal> literals;
    const qsizetype n = source.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = source[i];
        if (source.mid(i, 2) == QStringLiteral("//")) {
            const qsizetype end = source.indexOf(u'\n', i);
            // The newline itself is left for the next step; a line comment with no newline after
            // it runs to the end.
            i = end < 0 ? n : end;
        } else if (source.mid(i, 2) == QStringLiteral("/*")) {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment with no closing mark ends the scan.
            i = end < 0 ? n : end + 2;
        } else if (c == u'R' && i + 1 < n && source[i + 1] == u'"'
                   && (i == 0 || !(source[i - 1].isLetterOrNumber() || source[i - 1] == u'_'))) {
            // Only an R that does not end a name counts. The delimiter is the text between R" and
            // the parenthesis, so R"x(ab)x" looks for )x" and yields ab.
            const qsizetype open = source.indexOf(u'(', i);
            const QString closing = u')' + source.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = source.indexOf(closing, open);
            // Without a parenthesis or a closing delimiter, the scan stops, and later literals are
            // not returned.
            if (open < 0 || end < 0)
                break;
            literals.append({source.mid(open + 1, end - open - 1), i});
            i = end + closing.size();
        } else if (c == u'\'' && i > 0 && source[i - 1].isDigit() && i + 1 < n && source[i + 1].isLetterOrNumber()) {
            // A quote between a digit and a letter or digit, as in 1'000, does not open a
            // character literal.
            ++i; // a digit separator
        } else if (c == u'"' || c == u'\'') {
            QString text;
            qsizetype j = i + 1;
            // A backslash and the character after it are taken together, so an escaped quote does
            // not end the literal; an unclosed literal runs to the end.
            while (j < n && source[j] != c) {
                if (source[j] == u'\\' && j + 1 < n) {
                    text += source.mid(j, 2);
                    j += 2;
                } else {
                    text += source[j++];
                }
            }
            // Character literals are scanned the same way but are not recorded.
            if (c == u'"')
                literals.append({text, i});
            i = j + 1;
        } else {
            ++i;
        }
    }
    return literals;
}

struct SourceFile {
    QString path; // relative to the source tree
    QString text;
};

inline QList<SourceFile> sourcesUnder(const QString &folder)
{
    QList<SourceFile> files;
    // TT_SOURCE_DIR must be defined at build time as a string; every path returned is relative to
    // it.
    const QDir root(QStringLiteral(TT_SOURCE_DIR));
    QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.append({root.relativeFilePath(path), readFile(path)});
    }
    // Sorting makes the order independent of the order the directory iterator yields files in.
    std::sort(files.begin(), files.end(), [](const SourceFile &a, const SourceFile &b) { return a.path < b.path; });
    return files;
}

inline int lineOf(const QString &text, qsizetype position)
{
    return int(text.left(position).count(u'\n')) + 1;
}

} // namespace tt::test
