// The executable's resources: the Windows version block and icon as the resource compiler
// builds them, the icon file itself, and the Linux desktop entry and AppStream metadata.

#include "tarvenix/Config.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdint>
#include <optional>

namespace {

// The same number returns as the first half of the string table's key, 0C0A04E4, and low byte
// first in the Translation value.
constexpr quint16 kSpanishSpain = 0x0C0A;
// Resource types predefined by Windows. readId() turns numbers into text, so find() is asked for
// "#3" or "#16".
constexpr quint16 kTypeIcon = 3;
constexpr quint16 kTypeGroupIcon = 14;
constexpr quint16 kTypeVersion = 16;
constexpr quint16 kTypeManifest = 24;

// Little-endian reads with bounds checks: a read past the end fails the test instead of
// reading garbage.
class Reader
{
public:
    explicit Reader(QByteArray data)
        : data_(std::move(data))
    {
    }

    bool atEnd() const { return pos_ >= data_.size(); }
    qsizetype pos() const { return pos_; }
    // Not checked here: a position outside the data makes the next read of a byte or more fail,
    // through has().
    void seek(qsizetype pos) { pos_ = pos; }
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. It counts from the start of the
    // buffer and may step past the end without counting as a failure, as after unpadded last data.
    void alignTo4() { pos_ = (pos_ + 3) & ~qsizetype(3); }
    bool has(qsizetype count) const { return pos_ >= 0 && pos_ + count <= data_.size(); }

    // The cast keeps bytes from 0x80 up positive where char is signed: 0xFF reads as 255, not -1.
    quint8 u8() { return has(1) ? static_cast<quint8>(data_[pos_++]) : fail<quint8>(); }
    quint16 u16() { return static_cast<quint16>(u8() | u8() << 8); }
    quint32 u32() { return u16() | static_cast<quint32>(u16()) << 16; }
    // All or nothing: with too few bytes left, the result is empty and the reader has failed,
    // rather than returning a shorter piece.
    QByteArray bytes(qsizetype count)
    {
        if (!has(count))
            return fail<QByteArray>();
        const QByteArray result = data_.mid(pos_, count);
        pos_ += count;
        return result;
    }
    // A zero-terminated UTF-16 string.
    QString string()
    {
        QString result;
        // The terminator is consumed but not stored. Running out of data ends the loop as well,
        // because a failed read returns 0.
        for (quint16 unit = u16(); unit != 0 && ok_; unit = u16())
            result.append(QChar(unit));
        return result;
    }
    bool ok() const { return ok_; }

private:
    // Failure is permanent: nothing sets ok_ back to true, even if seek() moves back later. A
    // caller can therefore make a whole run of reads, which give zero or empty values after the
    // end, and ask ok() once.
    template <typename T>
    T fail()
    {
        ok_ = false;
        pos_ = data_.size();
        return T();
    }

    QByteArray data_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// Type and name are both kept as text, so numbered and named ones compare in the same way, "#14"
// like "MAINICON".
struct Resource {
    QString type; // "#3" for a numbered type
    QString name; // "#1" for a numbered name
    quint16 language = 0;
    QByteArray data;
};

// A resource's type or name: a number (0xFFFF, then the number) or a string.
QString readId(Reader &reader)
{
    const quint16 first = reader.u16();
    if (first == 0xFFFF)
        return QStringLiteral("#%1").arg(reader.u16());
    // The unit just read was already the first character of the name, such as the M of MAINICON,
    // so the reader steps back over its two bytes.
    reader.seek(reader.pos() - 2);
    return reader.string();
}

// The resources of a compiled .res file; the first, empty entry is its signature.
std::optional<QList<Resource>> readResFile(const QByteArray &file)
{
    Reader reader(file);
    QList<Resource> resources;
    while (!reader.atEnd()) {
        // The header size counts from here and includes the two size fields themselves.
        const qsizetype start = reader.pos();
        const quint32 dataSize = reader.u32();
        const quint32 headerSize = reader.u32();
        Resource resource;
        resource.type = readId(reader);
        resource.name = readId(reader);
        // Type and name vary in length; the fixed fields after them start on a multiple of four.
        reader.alignTo4();
        reader.u32(); // data version
        reader.u16(); // memory flags
        resource.language = reader.u16();
        // Skips the header fields not read here. With a numbered type and name the language ends
        // at offset 24, while the header is 32 bytes long.
        reader.seek(start + headerSize);
        resource.data = reader.bytes(dataSize);
        // Entries start on multiples of four, but dataSize leaves the padding out: 5 bytes of data
        // occupy 8.
        reader.alignTo4();
        // A truncated file gives no value, which the caller can tell from a valid file with no
        // resources, an empty list.
        if (!reader.ok())
            return std::nullopt;
        // Drops the signature entry, so the list's size is the number of resources that hold data.
        if (dataSize != 0)
            resources.append(resource);
    }
    return resources;
}

// Returns the first resource of the type, whatever its name, or null; the callers check the name.
// The pointer leads into the given list and is valid only while that list stays unchanged.
const Resource *find(const QList<Resource> &resources, const QString &type)
{
    for (const Resource &resource : resources) {
        if (resource.type == type)
            return &resource;
    }
    return nullptr;
}

// One node of a version block: a key, a text or binary value and child nodes.
struct VersionNode {
    QString key;
    // Decides which of text and binary is filled; a node without a value leaves both empty.
    bool isText = false;
    QString text;
    QByteArray binary;
    QList<VersionNode> children;
};

// Reads one node and, by calling itself, everything below it. The length counts from the node's
// first byte and covers key, value, padding and children, so it alone tells where the children
// end.
VersionNode readVersionNode(Reader &reader)
{
    const qsizetype start = reader.pos();
    const quint16 length = reader.u16();
    const quint16 valueLength = reader.u16();
    VersionNode node;
    node.isText = reader.u16() == 1;
    node.key = reader.string();
    reader.alignTo4();
    if (valueLength != 0) {
        // For text the value length counts characters, for binary data bytes. Text is therefore
        // read up to its terminator, and only binary data by its length.
        if (node.isText)
            node.text = reader.string();
        else
            node.binary = reader.bytes(valueLength);
    }
    reader.alignTo4();
    while (reader.ok() && reader.pos() < start + length) {
        node.children.append(readVersionNode(reader));
        reader.alignTo4();
    }
    // Undoes padding read past the node's end. A node at 40 with length 30 ends at 70; aligning
    // after its last child moves to 72, and this returns to 70 for the caller to align from.
    reader.seek(start + length);
    return node;
}

// An unreadable file gives no bytes. The icon test then passes its first check, since a failed
// read is 0, and stops at the second, which wants 1.
QByteArray iconFile()
{
    QFile file(QStringLiteral(TARVENIX_ICON_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The standard 16-colour palette as a 4-bpp bitmap stores it: blue, green, red, 0.
QByteArray standardPalette()
{
    // Written as 0xRRGGBB and stored in reverse: 0x800000 becomes the bytes 00 00 80 00. Sixteen
    // colours of four bytes make the 64 bytes the icon test reads.
    const quint32 colours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    QByteArray palette;
    for (const quint32 rgb : colours) {
        palette.append(static_cast<char>(rgb & 0xFF));
        palette.append(static_cast<char>((rgb >> 8) & 0xFF));
        palette.append(static_cast<char>((rgb >> 16) & 0xFF));
        palette.append('\0');
    }
    return palette;
}

// Tests that look into resources_ must ask this first and skip, because initTestCase() leaves the
// list empty without the compiler.
bool hasResourceCompiler()
{
    return !QStringLiteral(TARVENIX_WINDRES).isEmpty();
}

constexpr char kNoResourceCompiler[] =
    "x86_64-w64-mingw32-windres is not installed (binutils-mingw-w64-x86-64)";

// An unreadable file gives a null string, which callers see as empty text.
QString readTextFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconIs32x32With16ColoursAndMask();
    void versionBlockHoldsEveryField();
    void iconIsCompiledInAsMAINICON();
    void manifestIsCompiledInAsResourceOne();
    void desktopEntryNamesTheProgram();
    void appStreamMetadataMatches();

private:
    QTemporaryDir dir_;
    // Filled once in initTestCase() and only read afterwards, so the pointers that find() returns
    // stay valid throughout a test.
    QList<Resource> resources_;
};

// Compiles the version block with its icon, as the Windows build does, where the resource
// compiler is installed; the checks of the files themselves run without it.
void ResourcesTest::initTestCase()
{
    // A plain return, because QSKIP in initTestCase() would skip every test, including those that
    // need no resource compiler.
    if (!hasResourceCompiler())
        return;
    const QString windres = QStringLiteral(TARVENIX_WINDRES);
    QVERIFY(dir_.isValid());
    const QString res = dir_.filePath(QStringLiteral("Tarvenix.res"));
    // The resource compiler needs a C preprocessor; the host's compiler serves.
    QProcess compiler;
    // -E stops the host's compiler after preprocessing, -xc makes it take the .rc file as C, and
    // RC_INVOKED tells headers that a resource compiler is reading them. The output format res
    // gives the plain sequence of entries that readResFile() parses, not an object file.
    compiler.start(windres,
                   {QStringLiteral("--preprocessor=" TARVENIX_PREPROCESSOR),
                    QStringLiteral("--preprocessor-arg=-E"), QStringLiteral("--preprocessor-arg=-xc"),
                    QStringLiteral("--preprocessor-arg=-DRC_INVOKED"), QStringLiteral("-J"),
                    QStringLiteral("rc"), QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-i"),
                    QStringLiteral(TARVENIX_RC_FILE), QStringLiteral("-o"), res});
    // Also false when the program could not be started, so the exit status below is read only
    // after a real run.
    QVERIFY(compiler.waitForFinished(60000));
    QVERIFY2(compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0,
             compiler.readAllStandardError().constData());
    QFile file(res);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QList<Resource>> resources = readResFile(file.readAll());
    QVERIFY(resources.has_value());
    resources_ = *resources;
}

void ResourcesTest::iconIs32x32With16ColoursAndMask()
{
    Reader reader(iconFile());
    QCOMPARE(reader.u16(), 0); // reserved
    QCOMPARE(reader.u16(), 1); // icon
    QCOMPARE(reader.u16(), 1); // one image
    QCOMPARE(reader.u8(), 32); // width
    QCOMPARE(reader.u8(), 32); // height
    QCOMPARE(reader.u8(), 16); // colours
    QCOMPARE(reader.u8(), 0);
    QCOMPARE(reader.u16(), 1); // planes
    QCOMPARE(reader.u16(), 4); // bits per pixel
    // 40 + 64 + 512 + 128 = 744. At 4 bits per pixel, 32 x 32 pixels take 512 bytes; at 1 bit, the
    // mask takes 128.
    QCOMPARE(reader.u32(), 744u); // bytes of image data
    // A 6-byte directory header and one 16-byte entry come before the image.
    QCOMPARE(reader.u32(), 22u); // where they start

    // The image: a 40-byte header, 64 bytes of palette, 512 of colour and 128 of mask.
    QCOMPARE(reader.u32(), 40u);
    QCOMPARE(reader.u32(), 32u);
    QCOMPARE(reader.u32(), 64u); // colour and mask rows together
    QCOMPARE(reader.u16(), 1);
    QCOMPARE(reader.u16(), 4);
    QCOMPARE(reader.u32(), 0u); // uncompressed
    // Only the first 20 bytes of the image header were read; this jumps over the rest to the
    // palette.
    reader.seek(22 + 40);
    QCOMPARE(reader.bytes(64), standardPalette());
    reader.bytes(512);
    const QByteArray mask = reader.bytes(128);
    QVERIFY(reader.ok());
    // The mask must end exactly at the end of the file, after 22 + 744 = 766 bytes.
    QVERIFY(reader.atEnd());
    // In the mask a set bit is a transparent pixel, so 0xFF stands for eight transparent pixels in
    // a row and 0 for eight opaque ones.
    QVERIFY2(mask.count('\xFF') > 0 && mask.count('\0') > 0, "the mask is neither all "
                                                             "transparent nor all opaque");
}

void ResourcesTest::versionBlockHoldsEveryField()
{
    if (!hasResourceCompiler())
        QSKIP(kNoResourceCompiler);
    const Resource *version = find(resources_, QStringLiteral("#%1").arg(kTypeVersion));
    QVERIFY(version != nullptr);
    QCOMPARE(version->name, QStringLiteral("#1"));
    QCOMPARE(version->language, kSpanishSpain);

    // A reader over the resource's own bytes, so that alignTo4() counts from the start of the
    // block.
    Reader reader(version->data);
    const VersionNode root = readVersionNode(reader);
    QVERIFY(reader.ok());
    QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));

    // The root's binary value holds thirteen 32-bit numbers; atEnd() below proves that there are
    // no more.
    Reader fixed(root.binary);
    QCOMPARE(fixed.u32(), 0xFEEF04BDu); // signature
    QCOMPARE(fixed.u32(), 0x00010000u); // structure version
    // The file and product versions, each as major.minor and patch.tweak (1.0 and .1.16).
    constexpr quint32 high = quint32{TARVENIX_VERSION_MAJOR} << 16 | TARVENIX_VERSION_MINOR;
    // Each half takes 16 bits: 1.0 gives 0x00010000, and .1.16 gives 0x00010010.
    constexpr quint32 low = quint32{TARVENIX_VERSION_PATCH} << 16 | TARVENIX_VERSION_TWEAK;
    QCOMPARE(fixed.u32(), high);
    QCOMPARE(fixed.u32(), low);
    QCOMPARE(fixed.u32(), high);
    QCOMPARE(fixed.u32(), low);
    QCOMPARE(fixed.u32(), 0x3Fu); // flags mask
    QCOMPARE(fixed.u32(), 0u); // flags
    QCOMPARE(fixed.u32(), 4u); // VOS__WINDOWS32
    QCOMPARE(fixed.u32(), 1u); // VFT_APP
    QCOMPARE(fixed.u32(), 0u); // subtype
    QCOMPARE(fixed.u32(), 0u); // date
    QCOMPARE(fixed.u32(), 0u);
    QVERIFY(fixed.ok());
    QVERIFY(fixed.atEnd());

    // The children are then taken by position, strings first and translation second, so their
    // order in the block matters.
    QCOMPARE(root.children.size(), 2);
    const VersionNode &stringInfo = root.children[0];
    QCOMPARE(stringInfo.key, QStringLiteral("StringFileInfo"));
    QCOMPARE(stringInfo.children.size(), 1);
    const VersionNode &table = stringInfo.children[0];
    // Language and code page in hexadecimal: 0C0A is kSpanishSpain, and 04E4 is 1252.
    QCOMPARE(table.key, QStringLiteral("0C0A04E4"));
    QMap<QString, QString> strings;
    for (const VersionNode &entry : table.children) {
        QVERIFY(entry.isText);
        // Inserting into the map would silently replace an earlier entry with the same key, so
        // duplicates are refused first.
        QVERIFY2(!strings.contains(entry.key), qPrintable(entry.key));
        strings.insert(entry.key, entry.text);
    }
    const QMap<QString, QString> expected = {
        {QStringLiteral("CompanyName"), QStringLiteral("Velmorin")},
        {QStringLiteral("FileDescription"), QStringLiteral("Tarvenix")},
        {QStringLiteral("FileVersion"), QStringLiteral(TARVENIX_VERSION)},
        {QStringLiteral("InternalName"), QStringLiteral("Tarvenix")},
        {QStringLiteral("LegalCopyright"), QStringLiteral("Velmorin")},
        {QStringLiteral("LegalTrademarks"), QStringLiteral("Velmorin")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("Tarvenix")},
        {QStringLiteral("ProductName"), QStringLiteral("Tarvenix")},
        {QStringLiteral("ProductVersion"), QStringLiteral("1.0.1.15")},
        {QStringLiteral("Comments"), QStringLiteral(TARVENIX_WEB_ADDRESS)},
    };
    // Comparing whole maps also catches an entry that is not expected, not only missing or
    // different ones.
    QCOMPARE(strings, expected);

    const VersionNode &varInfo = root.children[1];
    QCOMPARE(varInfo.key, QStringLiteral("VarFileInfo"));
    QCOMPARE(varInfo.children.size(), 1);
    QCOMPARE(varInfo.children[0].key, QStringLiteral("Translation"));
    // The numbers of the table's key as two little-endian words, 0x0C0A and 0x04E4.
    QCOMPARE(varInfo.children[0].binary, QByteArray("\x0A\x0C\xE4\x04", 4));
}

void ResourcesTest::iconIsCompiledInAsMAINICON()
{
    if (!hasResourceCompiler())
        QSKIP(kNoResourceCompiler);
    const Resource *group = find(resources_, QStringLiteral("#%1").arg(kTypeGroupIcon));
    QVERIFY(group != nullptr);
    QCOMPARE(group->name, QStringLiteral("MAINICON"));
    QCOMPARE(group->language, kSpanishSpain);

    // The same directory as in the icon file, except that the entry ends with a 16-bit resource
    // number where the file has a 32-bit offset.
    Reader reader(group->data);
    QCOMPARE(reader.u16(), 0);
    QCOMPARE(reader.u16(), 1);
    QCOMPARE(reader.u16(), 1);
    QCOMPARE(reader.u8(), 32);
    QCOMPARE(reader.u8(), 32);
    QCOMPARE(reader.u8(), 16);
    QCOMPARE(reader.u8(), 0);
    QCOMPARE(reader.u16(), 1);
    QCOMPARE(reader.u16(), 4);
    QCOMPARE(reader.u32(), 744u);
    const quint16 imageId = reader.u16();
    QVERIFY(reader.ok());

    const Resource *image = find(resources_, QStringLiteral("#%1").arg(kTypeIcon));
    QVERIFY(image != nullptr);
    // The group refers to its image by number; if either changed alone, the icon could not be
    // found.
    QCOMPARE(image->name, QStringLiteral("#%1").arg(imageId));
    QCOMPARE(image->language, kSpanishSpain);
    QCOMPARE(image->data.size(), 744);
    // Without the 22 bytes of directory, the file's remainder is exactly what the image resource
    // holds.
    QCOMPARE(image->data, iconFile().mid(22));

    QCOMPARE(resources_.size(), 4); // the image, its group, the manifest and the version block
}

// The application manifest, read by the system when the program starts: resource 1 of type
// RT_MANIFEST, the file's bytes unchanged.
void ResourcesTest::manifestIsCompiledInAsResourceOne()
{
    if (!hasResourceCompiler())
        QSKIP(kNoResourceCompiler);
    const Resource *manifest = find(resources_, QStringLiteral("#%1").arg(kTypeManifest));
    QVERIFY(manifest != nullptr);
    QCOMPARE(manifest->name, QStringLiteral("#1"));
    QCOMPARE(manifest->language, kSpanishSpain);
    QFile file(QStringLiteral(TARVENIX_MANIFEST_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Padding after the resource does not disturb this comparison, as readResFile() takes only the
    // stated data size.
    QCOMPARE(manifest->data, file.readAll());
}

void ResourcesTest::desktopEntryNamesTheProgram()
{
    const QString text = readTextFile(QStringLiteral(TARVENIX_DESKTOP_FILE));
    QVERIFY(!text.isEmpty());
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Removes the group header, so that the loop below meets only comments and key lines.
    QCOMPARE(lines.takeFirst(), QStringLiteral("[Desktop Entry]"));
    QMap<QString, QString> entries;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Refuses a line without an equals sign (-1) or with nothing before it (0); a second group
        // header would fail here too.
        QVERIFY2(equals > 0, qPrintable(line));
        // Splits at the first equals sign, so later ones stay in the value.
        entries.insert(line.left(equals), line.mid(equals + 1));
    }
    QCOMPARE(entries.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entries.value(QStringLiteral("Name")), QStringLiteral("Tarvenix"));
    QCOMPARE(entries.value(QStringLiteral("Exec")), QStringLiteral("tarvenix %F"));
    QCOMPARE(entries.value(QStringLiteral("MimeType")), QStringLiteral("inode/directory;"));
    QCOMPARE(entries.value(QStringLiteral("Icon")), QStringLiteral(TARVENIX_APP_ID));
    QCOMPARE(entries.value(QStringLiteral("Terminal")), QStringLiteral("false"));
}

void ResourcesTest::appStreamMetadataMatches()
{
    QXmlStreamReader xml(readTextFile(QStringLiteral(TARVENIX_METAINFO_FILE)));
    QMap<QString, QString> values;
    QString release;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml.name().toString();
        // Each release element replaces the one before, so the last in the document is compared
        // below.
        if (element == QLatin1String("release")) {
            release = xml.attributes().value(QLatin1String("version")).toString();
        } else if (element == QLatin1String("id") || element == QLatin1String("launchable") ||
                   element == QLatin1String("url")) {
            // Reads on through the closing tag. A nested element would be an error, reported after
            // the loop.
            values.insert(element, xml.readElementText());
        }
    }
    // atEnd() is also true after a parse error, so malformed XML ends the loop quietly and is
    // noticed only here.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(values.value(QStringLiteral("id")), QStringLiteral(TARVENIX_APP_ID));
    QCOMPARE(values.value(QStringLiteral("launchable")), QStringLiteral(TARVENIX_APP_ID ".desktop"));
    QCOMPARE(values.value(QStringLiteral("url")), QStringLiteral(TARVENIX_WEB_ADDRESS));
    QCOMPARE(release, QStringLiteral(TARVENIX_VERSION));
}

// Makes this a program of its own with a QCoreApplication, so it runs without a display.
QTEST_GUILESS_MAIN(ResourcesTest)

#include "ResourcesTest.moc"
