// kvxflash as a script calls it: the real program, simulated boards on
// pseudo-terminals, exit statuses and JSON read back.

#include "bild.h"
#include "ptyboard.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <sys/stat.h>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

using Boards = std::vector<std::unique_ptr<kvxsim::PtyBoard>>;

struct Lauf
{
    int status = -1;
    QList<QJsonObject> ergebnisse;  // by port name
    QString ausgabe;
    QString fehler;

    QJsonObject fuer(const QString &port) const
    {
        for (const QJsonObject &objekt : ergebnisse)
            if (objekt.value("port").toString() == port)
                return objekt;
        return {};
    }
};

QByteArray bild(int bytes)
{
    QByteArray inhalt(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        inhalt[i] = char((i * 167) ^ (i >> 7));
    return inhalt;
}

// A 64-bit little-endian ELF file whose one loadable segment holds 8 bytes
// of the file at `adresse`, with `speicherbytes` in memory; `klasse` is its
// class byte (2, 64-bit).
QByteArray elf64(quint64 adresse, quint64 speicherbytes, char klasse = 2, quint64 versatz = 120)
{
    QByteArray datei(64 + 56 + 8, '\0');
    const auto setze = [&datei](int stelle, quint64 wert, int bytes) {
        for (int i = 0; i < bytes; ++i)
            datei[stelle + i] = char(wert >> (8 * i));
    };
    datei.replace(0, 6, QByteArray("\x7F" "ELF") + klasse + '\1');
    setze(32, 64, 8);               // e_phoff
    setze(54, 56, 2);               // e_phentsize
    setze(56, 1, 2);                // e_phnum
    setze(64, 1, 4);                // PT_LOAD
    setze(64 + 8, versatz, 8);      // p_offset
    setze(64 + 24, adresse, 8);     // p_paddr
    setze(64 + 32, 8, 8);           // p_filesz
    setze(64 + 40, speicherbytes, 8);
    return datei;
}

QString crcHex(const QByteArray &bytes)
{
    return QString::number(crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())), 16)
        .rightJustified(8, '0');
}

// A record's field as a reader of the log takes it: \t, \n, \r, \\ and \xNN undone.
QString feldLesen(const QByteArray &feld)
{
    QByteArray text;
    for (int i = 0; i < feld.size(); ++i) {
        if (feld[i] != '\\') {
            text += feld[i];
            continue;
        }
        const char c = feld.at(++i);
        if (c == 'x') {
            text += char(feld.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            text += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        }
    }
    return QString::fromUtf8(text);
}

} // namespace

class TestKvxflash : public QObject
{
    Q_OBJECT

    QTemporaryDir ordner;

    QString datei(const QString &name, const QByteArray &inhalt)
    {
        const QString pfad = ordner.filePath(name);
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
        return pfad;
    }

    kvxsim::PtyBoard &board(Boards &boards, int port, kvxsim::BoardOptions optionen = {}, int bytesJeSekunde = 0)
    {
        kvxsim::PtyBoardOptions o;
        o.board = optionen;
        o.bytesPerSecond = bytesJeSekunde;
        boards.push_back(std::make_unique<kvxsim::PtyBoard>(ordner.filePath("ports").toStdString(), port, o));
        return *boards.back();
    }

    // Runs kvxflash with no display at all, as a script on a headless rig
    // would; `vorsatz` is a program that starts it (prlimit, say).
    void starte(QProcess &prozess, const QStringList &argumente, QStringList vorsatz = {})
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.remove("QT_QPA_PLATFORM");
        umgebung.remove("DISPLAY");
        umgebung.insert("KVXLOADER_PORT_DIR", ordner.filePath("ports"));
        umgebung.insert("TZ", "IST-5:30");  // a record's time keeps its offset
        // German, the texts' own language, whatever the caller's locale.
        for (const char *name : {"LANGUAGE", "LC_MESSAGES", "KVXLOADER_LANG"})
            umgebung.remove(name);
        umgebung.insert("LC_ALL", "C.UTF-8");
        prozess.setProcessEnvironment(umgebung);
        vorsatz << KVXFLASH << argumente;
        prozess.start(vorsatz.takeFirst(), vorsatz);
        QVERIFY(prozess.waitForStarted());
    }

    Lauf auswerten(QProcess &prozess)
    {
        Lauf lauf;
        if (!prozess.waitForFinished(30000))
            return lauf;
        lauf.status = prozess.exitStatus() == QProcess::NormalExit ? prozess.exitCode() : -1;
        lauf.ausgabe = QString::fromUtf8(prozess.readAllStandardOutput());
        lauf.fehler = QString::fromUtf8(prozess.readAllStandardError());
        for (const QString &zeile : lauf.ausgabe.split('\n', Qt::SkipEmptyParts))
            lauf.ergebnisse << QJsonDocument::fromJson(zeile.toUtf8()).object();
        return lauf;
    }

    // Reads the boards' objects as they come until there are `bis` in all:
    // false when they did not come while the program ran on.
    bool warteAufErgebnisse(QProcess &prozess, QList<QJsonObject> &ergebnisse, int bis)
    {
        while (ergebnisse.size() < bis && (prozess.canReadLine() || prozess.waitForReadyRead(20000)))
            while (prozess.canReadLine())
                ergebnisse << QJsonDocument::fromJson(prozess.readLine()).object();
        return ergebnisse.size() == bis;
    }

    void leereOrdner()
    {
        QDir ports(ordner.filePath("ports"));
        for (const QString &alt : ports.entryList(QDir::System | QDir::Files))
            ports.remove(alt);
    }

    Lauf kvxflash(const QStringList &argumente)
    {
        QProcess prozess;
        starte(prozess, argumente);
        return auswerten(prozess);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ordner.isValid());
        QDir(ordner.path()).mkpath("ports");
    }

    // Three boards at once: each gets its own result, the good one its exact
    // image, and the status is that of the first failure in the order given.
    // The good one runs at line speed, where a page (0.711 s) takes longer
    // than the time limit alone. Times are to the millisecond; the good one's
    // lies between its pages' time on the line and the whole run's.
    void dreiPlatinenZugleich()
    {
        Boards boards;
        auto &gut = board(boards, 1, {}, 11520);
        kvxsim::BoardOptions falscheCrc;
        falscheCrc.wrongCrc = true;
        board(boards, 2, falscheCrc);
        kvxsim::BoardOptions stummNachSeite2;
        stummNachSeite2.silentFrom = "#3";
        board(boards, 3, stummNachSeite2);

        const QByteArray inhalt = bild(3 * 8192 + 5);
        QElapsedTimer uhr;
        uhr.start();
        const Lauf lauf = kvxflash({"--json", "-t", "0.65", "-p", "3", "-p", "COM2", "-p", "1",
                                    datei("drei.dwq", inhalt)});
        const double gemessen = uhr.elapsed() / 1000.0;
        QCOMPARE(lauf.status, 5);
        QCOMPARE(lauf.ergebnisse.size(), 3);
        double bruchteile = 0;
        for (const QJsonObject &e : lauf.ergebnisse)
            bruchteile += std::fmod(e.value("seconds").toDouble(), 1);
        QVERIFY(bruchteile > 0);
        const double sekunden = lauf.fuer("COM1").value("seconds").toDouble();
        QVERIFY2(sekunden > 4 * 8193 / 11520.0 && sekunden < gemessen, qPrintable(QString::number(sekunden)));

        QByteArray gepolstert = inhalt;
        gepolstert.append(4 * 8192 - inhalt.size(), '\xFF');
        const QJsonObject ok = lauf.fuer("COM1");
        QCOMPARE(ok.value("result").toString(), QString("ok"));
        QCOMPARE(ok.value("message").toString(), QString("Update erfolgreich ausgeführt !"));
        QCOMPARE(ok.value("pages").toInt(), 4);
        QCOMPARE(ok.value("crc").toString(), crcHex(gepolstert));
        QCOMPARE(ok.value("board_crc").toString(), crcHex(gepolstert));
        QCOMPARE(ok.value("device").toString(), ordner.filePath("ports/COM1"));
        const std::vector<std::uint8_t> flash = gut.flash();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(flash.data()), gepolstert.size()), gepolstert);

        const QJsonObject crc = lauf.fuer("COM2");
        QCOMPARE(crc.value("result").toString(), QString("protocol"));
        QCOMPARE(crc.value("message").toString(), QString("Update fehlgeschlagen !"));
        QCOMPARE(crc.value("board_crc").toString().size(), 8);
        QCOMPARE(crc.value("detail").toString(), "CRC der Platine " + crc.value("board_crc").toString() + ", erwartet "
                                                     + crcHex(gepolstert) + ".");

        const QJsonObject stumm = lauf.fuer("COM3");
        QCOMPARE(stumm.value("result").toString(), QString("timeout"));
        QCOMPARE(stumm.value("message").toString(), QString("Keine Antwort der Platine nach 0.65 s !"));
        QCOMPARE(stumm.value("pages_sent").toInt(), 2);
        QCOMPARE(stumm.value("detail").toString(), QString("Keine Antwort auf Seite 3 von 4 in 0.65 s."));
        QVERIFY(!stumm.contains("board_crc"));
    }

    // Every attempt starts again from the detection; a refused file is not
    // retried. The final line says why, and counts the pages sent.
    void wiederholungen()
    {
        Boards boards;
        kvxsim::BoardOptions fehlt;
        fehlt.noCrAfter = "e";
        board(boards, 4, fehlt);
        Lauf lauf = kvxflash({"-q", "-r", "2", "-p", "4", datei("r.dwq", bild(10))});
        QCOMPARE(lauf.status, 6);
        lauf.ausgabe.replace(QRegularExpression(" [0-9]+\\.[0-9] s,"), " … s,");
        QCOMPARE(lauf.ausgabe, "COM4 (" + ordner.filePath("ports") + "/COM4): Es ist ein Fehler aufgetreten ! Kein CR "
                               "nach \"e\", sondern \"?\". (0 von 1 Seiten gesendet, … s, 3 Versuche)\n");
        QCOMPARE(QByteArray::fromStdString(boards.front()->received()), QByteArray("SPeSPeSPe"));
    }

    void abgelehnt_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("meldung");
        const QString leer = datei("leer.dwq", {});
        const QString gut = datei("gut.dwq", bild(10));
        const QString gross = datei("gross.dwq", bild(15 * 8192 + 1));
        const QString falscheSumme = datei("summe.hex", ":0100000041BE\n:0100010042BD\n:00000001FF\n");
        // A file that looks like records is read as records, whatever its first line.
        const QString kommentar = datei("kommentar.hex", "# fw 1.2\n:0100000041BE\n:00000001FF\n");
        const QString s9MitDaten = datei("s9.s19", "S104000041BA\nS9040000AA51\n");
        // Segment base 0x100 plus linear base 0x10000, CR line ends: where objcopy puts it.
        const QString basenMischung = datei("basen.hex", ":020000040001F9\r:020000020010EC\r:0200000041427B\r"
                                                         ":00000001FF\r");
        const QString zaehler = ordner.filePath("zaehler");
        datei("zaehler.lang", "# Seriennummern\n5000\n" + QByteArray(80, '#'));
        datei("zaehler.alt", "41\n");
        datei("zaehler.alt.lock", {});  // left empty by a run killed while writing it
        QFile(ordner.filePath("zaehler.alt.lock")).setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                                              QFileDevice::FileModificationTime);
        QTest::newRow("missing file, longest wait, most retries")
            << QStringList{"-t", "3600", "-r", "1000", "-p", "5", ordner.filePath("fehlt.dwq")} << 2
            << "COM5 (%1/COM5): Die Datei wurde nicht gelesen ! Versucht: %2/fehlt.dwq – nicht vorhanden. (0.0 s)\n";
        QDir(ordner.path()).mkdir("ordner.dwq");
        QTest::newRow("a folder") << QStringList{"-p", "5", ordner.filePath("ordner.dwq")} << 2
                                  << "Die Datei wurde nicht gelesen ! Versucht: %2/ordner.dwq – ist ein Ordner.";
        ::mkfifo(qPrintable(ordner.filePath("fifo")), 0600);
        QTest::newRow("a FIFO, not waited on") << QStringList{"-p", "5", ordner.filePath("fifo")} << 2
                                               << "Versucht: %2/fifo – ist keine normale Datei.";
        QTest::newRow("a watch for one USB ID, ended")
            << QStringList{"bash", "-c", "exec timeout -s INT --preserve-status 2 \"$0\" --watch --usb 0403:6001 " + gut}
            << 0 << "Ports: jeder USB-Seriell-Port mit USB 0403:6001\n";
        QTest::newRow("log a FIFO") << QStringList{"--watch", "--log", ordner.filePath("fifo"), gut} << 7
                                    << "kvxflash: Das Protokoll %2/fifo lässt sich nicht schreiben: ist keine normale Datei.";
        // The language: --lang, else the locale; German for C.
        const QString ohneDatei = " -p 5 " + ordner.filePath("fehlt.dwq");
        QTest::newRow("--lang en") << QStringList{"--lang", "en", "-p", "5", ordner.filePath("fehlt.dwq")} << 2
                                   << "COM5 (%1/COM5): The file was not read! Tried: %2/fehlt.dwq – not present.";
        QTest::newRow("LANG=en_US.UTF-8")
            << QStringList{"bash", "-c", "exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=en_US.UTF-8 \"$0\"" + ohneDatei}
            << 2 << "The file was not read! Tried:";
        QTest::newRow("LANG=C") << QStringList{"bash", "-c", "exec env -u LC_ALL -u LC_MESSAGES LANG=C \"$0\"" + ohneDatei}
                                << 2 << "Die Datei wurde nicht gelesen ! Versucht:";
        QTest::newRow("name not in the system's encoding")
            << QStringList{"bash", "-c", "exec \"$0\" -p 5 $'fw-\\xff.dwq'"} << 1
            << "Argument in der Zeichenkodierung des Systems ungültig: fw-\uFFFD.dwq";
        QTest::newRow("empty file") << QStringList{"-p", "5", leer} << 2 << "COM5 (%1/COM5): Die Datei ist leer !";
        QTest::newRow("too big") << QStringList{"-p", "5", gross} << 2
                                 << "COM5 (%1/COM5): Filesize too big !\nLen is  122881 Bytes";
        QTest::newRow("HEX with a bad checksum") << QStringList{"-p", "5", falscheSumme} << 2
                                                 << "COM5 (%1/COM5): Die Datei wurde nicht gelesen ! Zeile 2: Prüfsumme falsch.";
        QTest::newRow("--info of a refused file") << QStringList{"--info", falscheSumme} << 2 << "";
        QTest::newRow("HEX after a comment line") << QStringList{"-p", "5", kommentar} << 2
                                                  << "Die Datei wurde nicht gelesen ! Zeile 1: kein gültiger Datensatz.";
        QTest::newRow("S9 with data") << QStringList{"-p", "5", s9MitDaten} << 2 << "Zeile 2: kein gültiger Datensatz.";
        QTest::newRow("CR line ends, mixed base records") << QStringList{"--info", "--json", basenMischung} << 0
                                                          << "\"first_address\":65792,";
        QTest::newRow("ELF of a damaged class") << QStringList{"-p", "5", datei("klasse.elf", elf64(0, 8, 3))} << 2
                                                << "Der ELF-Kopf ist unvollständig oder fehlerhaft.";
        QTest::newRow("ELF p_filesz > p_memsz") << QStringList{"-p", "5", datei("memsz.elf", elf64(0, 4))} << 2
                                                << "Segment 0: mehr Bytes in der Datei als im Speicher.";
        QTest::newRow("ELF headers in a segment") << QStringList{"--info", datei("koepfe.elf", elf64(0, 8, 2, 0))} << 0
                                                  << "Ein Segment beginnt in den Köpfen der ELF-Datei";
        QTest::newRow("ELF at the end of the address space")
            << QStringList{"-p", "5", datei("ende.elf", elf64(0xFFFFFFFFFFFFFFF8, 8))} << 2
            << "Len is  18446744073709551616 Bytes";
        QTest::newRow("relative port path")
            << QStringList{"bash", "-c", "cd " + ordner.path() + " && exec \"$0\" -p ports/COM5 gut.dwq"} << 4
            << "COM5 (%1/COM5): COM 5 nicht verfügbar !";
        QTest::newRow("relative port folder")
            << QStringList{"bash", "-c", "cd " + ordner.path() + " && KVXLOADER_PORT_DIR=ports exec \"$0\" -p 5 gut.dwq"}
            << 4 << "COM5 (%1/COM5): COM 5 nicht verfügbar !";
        const QStringList sn{"-p", "5", "--sn", "0:4", "--sn-overwrite", "--sn-counter"};
        QTest::newRow("counter of 80 bytes more") << sn + QStringList{zaehler + ".lang", gut} << 7
                                                  << "Der Zähler %2/zaehler.lang enthält keine Zahl";
        QTest::newRow("counter with an empty lock") << sn + QStringList{zaehler + ".alt", gut} << 4
                                                    << "COM 5 nicht verfügbar !";
        QTest::newRow("counter in no folder") << sn + QStringList{zaehler + "/fehlt/sn", gut} << 7
                                              << "lässt sich nicht lesen: Datei oder Ordner nicht vorhanden";
        QTest::newRow("empty log") << QStringList{"--watch", "--log", "", gut} << 1 << "--log braucht eine Datei.";
        QTest::newRow("--info into a full disk") << QStringList{"bash", "-c", "exec \"$0\" --info " + gut + " >/dev/full"}
                                                 << 7 << "Die Standardausgabe lässt sich nicht schreiben: ";
        // The largest number one byte holds, in the last byte of the padded page: no board, not refused.
        QTest::newRow("no board on the port")
            << QStringList{"-p", "5", "--sn", "8191:1", "--sn-counter", ordner.filePath("sn255.txt"), "--sn-first", "255",
                           "--sn-last", "255", gut}
            << 4 << "COM5 (%1/COM5): COM 5 nicht verfügbar !";
        // A locked job: the image, the serial number's field and range.
        QTest::newRow("another image than expected")
            << QStringList{"-p", "5", "--expect-sha256", QString(64, 'a'), gut} << 2
            << "Die Datei ist nicht das erwartete Abbild. SHA-256 "
                   + QString(QCryptographicHash::hash(bild(10), QCryptographicHash::Sha256).toHex()) + ", erwartet "
                   + QString(64, 'a');
        QTest::newRow("a serial number's field holding data")
            << QStringList{"-p", "5", "--sn", "0x2:4", "--sn-counter", ordner.filePath("sn.txt"), gut} << 2
            << "(0x2, 4 Bytes) ist im Abbild belegt: " + QString(bild(10).mid(2, 4).toHex());
        QTest::newRow("past the bench's last number")
            << QStringList{"-p", "5", "--sn", "8191:1", "--sn-counter", ordner.filePath("sn255.txt"), "--sn-first", "9",
                           "--sn-last", "8", gut}
            << 2 << "Die Seriennummer 9 liegt hinter der letzten dieser Werkbank, 8 (--sn-last).";
        QTest::newRow("--sn-overwrite without --sn") << QStringList{"--sn-overwrite", leer} << 1 << "gehören zu --sn";
        QTest::newRow("port 21, in English") << QStringList{"--lang", "en", "-p", "21", leer} << 1
                                             << "kvxflash: Port 21: the value must be between 1 and 20.\nHelp:";
        QTest::newRow("empty port") << QStringList{"-p", "", leer} << 1 << "Leere Portangabe bei -p.";
        QTest::newRow("time limit below 0.05 s") << QStringList{"-t", "0.04", leer} << 1 << "";
        QTest::newRow("port 0") << QStringList{"-p", "COM0", leer} << 1 << "";
        QTest::newRow("time limit 3601") << QStringList{"-t", "3601", leer} << 1 << "";
        QTest::newRow("1001 retries") << QStringList{"-r", "1001", leer} << 1 << "";
        QTest::newRow("same port twice") << QStringList{"-p", "5", "-p", ordner.filePath("ports/COM5"), leer} << 1
                                         << "";
        QTest::newRow("no file") << QStringList{"-p", "5"} << 1 << "";
        QTest::newRow("unknown option") << QStringList{"--fast", leer} << 1 << "";
        QTest::newRow("page on no address") << QStringList{"--serve", "127.0.0.300:0", gut} << 1 << "";
        QTest::newRow("page on no port") << QStringList{"--serve", "65536", gut} << 1 << "";
        QTest::newRow("page on an address not here") << QStringList{"--serve", "192.0.2.1:0", "-p", "5", gut} << 1
            << "kvxflash: Die Werkbank-Seite lässt sich nicht auf 192.0.2.1 Port 0 anbieten:";
        QTest::newRow("--stats of a missing log") << QStringList{"--stats", ordner.filePath("fehlt.log")} << 2
                                                  << "kvxflash: %2/fehlt.log: nicht vorhanden";
        QTest::newRow("--since in another form") << QStringList{"--stats", gut, "--since", "02.03.2026"} << 1
                                                 << "--since nimmt eine Zeit nach ISO 8601";
        // The broker's settings, refused before any board; an outbox that cannot be written is a lost record.
        const QStringList mqtt{"-p", "5", "--mqtt"};
        QTest::newRow("mqtt: no host") << mqtt + QStringList{"mqtt://", gut} << 1 << "--mqtt nimmt mqtt://";
        QTest::newRow("mqtt: unknown scheme") << mqtt + QStringList{"http://broker", gut} << 1
                                              << "--mqtt kennt nur mqtt:// und mqtts://: http://broker";
        QTest::newRow("mqtt: port 65536") << mqtt + QStringList{"mqtt://broker:65536", gut} << 1
                                          << "zwischen 1 und 65535";
        QTest::newRow("mqtt: port 0") << mqtt + QStringList{"mqtt://broker:0/werk", gut} << 1 << "zwischen 1 und 65535";
        QTest::newRow("mqtt: password in the URL") << mqtt + QStringList{"mqtt://ich:geheim@broker", gut} << 1
                                                   << "Das Passwort gehört nicht in die URL";
        QTest::newRow("mqtts without CA") << mqtt + QStringList{"mqtts://broker", gut} << 1
                                          << "mqtts:// braucht --mqtt-ca DATEI.";
        QTest::newRow("mqtts, CA missing") << mqtt + QStringList{"mqtts://broker", "--mqtt-ca", leer + "x", gut} << 1
                                           << "Die CA-Datei lässt sich nicht lesen: %2/leer.dwqx";
        QTest::newRow("password file missing")
            << mqtt + QStringList{"mqtt://broker", "--mqtt-password-file", leer + "x", gut} << 1
            << "Die Passwortdatei lässt sich nicht lesen: %2/leer.dwqx";
        QTest::newRow("bench name with a slash") << mqtt + QStringList{"mqtt://broker", "--bench", "a/b", gut} << 1
                                                 << "kein /, + oder #";
        QTest::newRow("outbox a folder")
            << QStringList{"--watch", "--mqtt", "mqtt://127.0.0.1:1", "--mqtt-outbox", ordner.filePath("ordner.dwq"), gut}
            << 7 << "Der Postausgang %2/ordner.dwq lässt sich nicht schreiben: ist ein Ordner.";
        QTest::newRow("--help-all: Qt's options, no board looked for") << QStringList{"--help-all", gut} << 0
                                                                       << "--qmljsdebugger";
    }

    // Bad input is refused before any port is touched, with the window's texts.
    void abgelehnt()
    {
        QFETCH(QStringList, argumente);
        QFETCH(int, status);
        QFETCH(QString, meldung);
        QProcess prozess;
        const bool ueberBash = argumente.first() == "bash";
        starte(prozess, ueberBash ? QStringList() : argumente, ueberBash ? argumente : QStringList());
        const Lauf lauf = auswerten(prozess);
        QCOMPARE(lauf.status, status);
        const QString gesagt = lauf.ausgabe + lauf.fehler;
        QVERIFY2(gesagt.contains(QString(meldung).replace("%1", ordner.filePath("ports")).replace("%2", ordner.path())),
                 qPrintable(gesagt));
    }

    // A shift's figures from a log written by hand: a board retried under a
    // new serial number is ok, but not at its first pass; a port without
    // bootloader stays out of the yield; a damaged line is named, not counted.
    void schichtzahlen_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<QString>("erwartet");  // a JSON object, else the text
        const QString anfang = "\tCOM1\t/dev/ttyUSB0\t-\tfw.dwq\t-\t0badcafe\t";
        const QString log = datei("schicht.log", "time\tport\tdevice\tusb_serial\timage\tsha256\tcrc\tsn\tresult\tboard_crc\n"
            "2026-03-02T06:00:00+01:00" + anfang.toUtf8() + "7\tok\t0badcafe\n"
            "2026-03-02T06:30:00+01:00" + anfang.toUtf8() + "8,9\tok\t0badcafe\n"
            "2026-03-02T07:00:00+01:00" + anfang.toUtf8() + "10\tprotocol\t0badcaff\n"
            "2026-03-02T07:10:00+01:00" + anfang.toUtf8() + "-\tnot_found\t-\n"
            "2026-03-02T07:2\n"
            "2026-03-02T08:00:00+01:00" + anfang.toUtf8() + "11\taborted\t-\n");
        QTest::newRow("whole log") << QStringList{"--stats", log, "--json"}
            << R"({"ok":2,"failed":1,"aborted":1,"not_found":1,"yield":0.5,"first_pass_yield":0.25,)"
               R"("boards_per_hour":2,"first":"2026-03-02T06:00:00+01:00","last":"2026-03-02T08:00:00+01:00",)"
               R"("damaged_lines":1})";
        QTest::newRow("since, in UTC") << QStringList{"--stats", log, "--json", "--since", "2026-03-02T05:45:00Z"}
            << R"({"ok":0,"failed":1,"aborted":1,"not_found":1,"yield":0,"first_pass_yield":0,)"
               R"("boards_per_hour":2,"first":"2026-03-02T07:00:00+01:00","last":"2026-03-02T08:00:00+01:00",)"
               R"("damaged_lines":1})";
        const QString ohneNummern = datei("ohne.log", "2026-03-02T06:00:00+01:00" + anfang.toUtf8() + "-\tok\t-\n");
        QTest::newRow("no serial numbers, one record") << QStringList{"--stats", ohneNummern, "--json"}
            << R"({"ok":1,"failed":0,"aborted":0,"not_found":0,"yield":1,"first_pass_yield":null,)"
               R"("boards_per_hour":null,"first":"2026-03-02T06:00:00+01:00","last":"2026-03-02T06:00:00+01:00",)"
               R"("damaged_lines":0})";
        QTest::newRow("text") << QStringList{"--stats", log}
            << "2 erfolgreich, 1 fehlgeschlagen, 1 ohne Bootloader, 1 abgebrochen\n"
               "Ausbeute 50.0 %, im ersten Versuch 25.0 %\n"
               "2.0 Platinen je Stunde, 2026-03-02T06:00:00+01:00 bis 2026-03-02T08:00:00+01:00\n";
    }

    void schichtzahlen()
    {
        QFETCH(QStringList, argumente);
        QFETCH(QString, erwartet);
        const Lauf lauf = kvxflash(argumente << "--lang" << "de");
        QCOMPARE(lauf.status, 0);
        QCOMPARE(lauf.fehler.contains("schicht.log, Zeile 6: kein Protokolleintrag"), argumente[1].endsWith("schicht.log"));
        if (!erwartet.startsWith('{')) {
            QCOMPARE(lauf.ausgabe, erwartet);
            return;
        }
        QCOMPARE(lauf.ergebnisse.size(), 1);
        const QJsonObject soll = QJsonDocument::fromJson(erwartet.toUtf8()).object();
        QCOMPARE(lauf.ergebnisse.first().keys(), soll.keys());
        for (const QString &feld : soll.keys())
            QCOMPARE(lauf.ergebnisse.first().value(feld).toVariant(), soll.value(feld).toVariant());
    }

    // An Intel HEX file puts the image it holds into the flash, --raw its
    // text; --info tells what either would send.
    void formate()
    {
        const QByteArray roh = bild(3 * 8192 + 5);
        QByteArray hex = objcopy({"-O", "ihex", "--change-addresses", "0x100"}, roh);
        if (hex.isEmpty())
            QSKIP("objcopy and ld from GNU binutils are not installed");
        hex.prepend(hex.left(hex.indexOf('\n') + 1));  // a record twice: its bytes are data once
        const QString pfad = datei("fw.hex", hex);
        const QByteArray abbild = aufSeitenGefuellt(QByteArray(0x100, '\xFF') + roh);
        const QJsonObject info{{"file", pfad}, {"format", "ihex"}, {"first_address", 0x100},
                               {"last_address", 0x100 + roh.size() - 1}, {"data_bytes", roh.size()}, {"pages", 4},
                               {"crc", crcHex(abbild)},
                               {"sha256", QString(QCryptographicHash::hash(hex, QCryptographicHash::Sha256).toHex())}};
        QCOMPARE(kvxflash({"--info", "--json", pfad}).ergebnisse, QList<QJsonObject>{info});

        Boards boards;
        for (const bool alsRohdaten : {false, true}) {
            auto &platine = board(boards, 1 + alsRohdaten);
            const QByteArray erwartet = alsRohdaten ? aufSeitenGefuellt(hex) : abbild;
            const QStringList argumente{"--json", "-p", QString::number(1 + alsRohdaten), pfad};
            const Lauf lauf = kvxflash(alsRohdaten ? QStringList{"--raw"} + argumente : argumente);
            QCOMPARE(lauf.status, 0);
            QCOMPARE(lauf.ergebnisse.value(0).value("crc").toString(), crcHex(erwartet));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(platine.flash().data()), erwartet.size()), erwartet);
        }
    }

    // The port folder's boards are listed and asked; auto flashes only those
    // that answer, and leaves alone the one another program holds.
    void listeUndAuto()
    {
        leereOrdner();
        const QDir ports(ordner.filePath("ports"));
        const QString pfad = datei("auto.dwq", bild(8193));
        const Lauf keiner = kvxflash({pfad});
        QCOMPARE(keiner.status, 3);
        QCOMPARE(keiner.ausgabe, "Kein USB-Seriell-Port gefunden; kvxflash --list zeigt alle Ports.\n"
                                 "An keinem Port antwortet ein DWQ-Bootloader !\n");
        Boards boards;
        board(boards, 10);
        QSerialPort anderesProgramm(ports.filePath("COM10"));
        QVERIFY(anderesProgramm.open(QIODevice::ReadWrite));
        // No bootloader answers: the port that could not be opened says why.
        const Lauf belegt = kvxflash({pfad});
        QCOMPARE(belegt.status, 3);
        QVERIFY2(belegt.ausgabe.contains("COM10 (" + ports.path() + "/COM10): COM 10 nicht verfügbar ! Versucht: "
                                         + ports.path() + "/COM10 – von einem anderen Programm belegt."),
                 qPrintable(belegt.ausgabe));
        board(boards, 7);
        kvxsim::BoardOptions stumm;
        stumm.silent = true;
        board(boards, 8, stumm);
        QFile::link(ordner.filePath("nirgends"), ordner.filePath("ports/COM9"));

        const Lauf text = kvxflash({"--list"});
        const QString nummern("COM 7 = %1/COM7\nCOM 8 = %1/COM8\nCOM 10 = %1/COM10\n");
        QVERIFY2(text.ausgabe.startsWith(nummern.arg(ports.path())), qPrintable(text.ausgabe));
        const Lauf liste = kvxflash({"--list", "--probe", "--json"});
        QCOMPARE(liste.status, 0);
        QCOMPARE(liste.fuer("COM7").value("probe").toString(), QString("found"));
        QCOMPARE(liste.fuer("COM8").value("probe").toString(), QString("not_found"));
        QCOMPARE(liste.fuer("COM10").value("probe").toString(), QString("port"));
        QVERIFY(liste.fuer("COM9").isEmpty());

        // Without -p the one board that answers, here as with -p auto.
        Lauf automatisch = kvxflash({"-q", pfad});
        QCOMPARE(automatisch.status, 0);
        automatisch.ausgabe.replace(QRegularExpression(" [0-9]+\\.[0-9] s\\)"), " … s)");
        QCOMPARE(automatisch.ausgabe,
                 QString("COM7 (%1/COM7): Update erfolgreich ausgeführt ! (2 Seiten, … s)\n").arg(ports.path()));
        QCOMPARE(QByteArray::fromStdString(boards.at(2)->received()), QByteArray("SS"));
        anderesProgramm.close();
        const Lauf zwei = kvxflash({pfad});
        QCOMPARE(zwei.status, 1);
        QCOMPARE(zwei.fehler, "kvxflash: Mehrere Platinen antworten (COM 7, COM 10): mit -p wählen oder -p auto für "
                              "alle.\n");
    }

    // A bench: boards come and go; each is flashed once per plug-in and
    // reported as it ends, the record gains a line for each, and Ctrl+C sums up.
    void werkbank()
    {
        leereOrdner();
        const QByteArray inhalt = bild(8192 + 1);
        QByteArray gepolstert = inhalt;
        gepolstert.append(8192 - 1, '\xFF');
        const QByteArray vorigeSchicht =
            "time\tport\tdevice\tusb_serial\timage\tsha256\tcrc\tsn\tresult\tboard_crc\n"
            "2026-03-02T06:00:00+01:00\tCOM1\t/dev/ttyUSB0\tA1\talt.dwq\t-\t0badcafe\t-\tok\t0badcafe\n";
        const QString protokoll = datei("werkbank.log", vorigeSchicht);
        QProcess prozess;
        starte(prozess, {"--watch", "--json", "-t", "1", "--log", protokoll, datei("werkbank.dwq", inhalt)});

        Boards boards;
        kvxsim::BoardOptions falscheCrc;
        falscheCrc.wrongCrc = true;
        board(boards, 1);
        board(boards, 2);
        board(boards, 3, falscheCrc);
        QList<QJsonObject> ergebnisse;
        QVERIFY(warteAufErgebnisse(prozess, ergebnisse, 3));
        kvxsim::BoardOptions gezogen;
        gezogen.dropAt = "#2";
        board(boards, 4, gezogen, 11520);
        kvxsim::BoardOptions stumm;
        stumm.silent = true;
        board(boards, 5, stumm);
        QVERIFY(warteAufErgebnisse(prozess, ergebnisse, 5));
        for (int port : {1, 2, 3})
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(boards.at(port - 1)->flash().data()), gepolstert.size()),
                     gepolstert);

        boards.front().reset();  // COM1 unplugged ...
        QTest::qWait(300);
        board(boards, 1);  // ... and the next board on that socket
        QVERIFY(warteAufErgebnisse(prozess, ergebnisse, 6));
        kvxsim::BoardOptions langsam;
        langsam.silentFrom = "#1";
        auto &laufend = board(boards, 6, langsam);
        QVERIFY(laufend.waitForReceived(4 + 8193, 10000));
        ::kill(pid_t(prozess.processId()), SIGINT);
        QVERIFY(warteAufErgebnisse(prozess, ergebnisse, 7));
        QVERIFY(prozess.waitForFinished(5000));
        QCOMPARE(prozess.exitCode(), 130);  // COM6 was cut off mid-update
        QCOMPARE(QString::fromUtf8(prozess.readAllStandardError()),
                 "Abbild werkbank.dwq: 2 Seiten, CRC-32 " + crcHex(gepolstert) + "\nPorts: jeder USB-Seriell-Port\n"
                 "Protokoll: " + protokoll + "\nWarte auf Platinen … (Strg+C beendet)\n"
                 "3 erfolgreich, 2 fehlgeschlagen, 1 ohne Bootloader, 1 abgebrochen\n");

        QStringList gesehen;
        for (const QJsonObject &e : ergebnisse)
            gesehen << e.value("port").toString() + " " + e.value("result").toString();
        gesehen.sort();
        QCOMPARE(gesehen, QStringList({"COM1 ok", "COM1 ok", "COM2 ok", "COM3 protocol", "COM4 port",
                                       "COM5 not_found", "COM6 aborted"}));

        QFile log(protokoll);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.read(vorigeSchicht.size()), vorigeSchicht);
        QStringList zeilen;
        for (const QByteArray &zeile : log.readAll().split('\n'))
            if (!zeile.isEmpty())
                zeilen << QString::fromUtf8(zeile).section('\t', 1);  // the time aside
        zeilen.sort();
        const QString crc = crcHex(gepolstert);
        const QString gekippt = QString::number(~crc.toUInt(nullptr, 16), 16).rightJustified(8, '0');
        const QString geraet = ordner.filePath("ports/COM%1");
        const QString sha = QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toHex();
        const QString anfang = "COM%1\t" + geraet + "\t-\twerkbank.dwq\t" + sha + "\t";
        QCOMPARE(zeilen, QStringList({
            anfang.arg(1) + crc + "\t-\tok\t" + crc,
            anfang.arg(1) + crc + "\t-\tok\t" + crc,
            anfang.arg(2) + crc + "\t-\tok\t" + crc,
            anfang.arg(3) + crc + "\t-\tprotocol\t" + gekippt,
            anfang.arg(4) + crc + "\t-\tport\t-",
            anfang.arg(5) + "-\t-\tnot_found\t-",
            anfang.arg(6) + crc + "\t-\taborted\t-",
        }));
    }

    // Ctrl+C, SIGTERM and a closed terminal return the boards to rest and
    // say so; a lost standard output ends the run safely with status 7.
    void abbruch_data()
    {
        QTest::addColumn<int>("signal");   // 0: none, the output fails
        QTest::addColumn<QString>("wann");  // page, detection, probe, end
        QTest::addColumn<int>("status");
        QTest::newRow("INT mid-page") << SIGINT << "page" << 130;
        QTest::newRow("TERM mid-page") << SIGTERM << "page" << 130;
        QTest::newRow("HUP mid-page") << SIGHUP << "page" << 130;
        QTest::newRow("HUP at detection") << SIGHUP << "detection" << 130;
        QTest::newRow("INT in -p auto's probe") << SIGINT << "probe" << 130;
        QTest::newRow("reader gone") << 0 << "pipe" << 7;
        QTest::newRow("disk full, the board fails") << 0 << "full" << 6;
    }

    void abbruch()
    {
        QFETCH(int, signal);
        QFETCH(QString, wann);
        QFETCH(int, status);
        leereOrdner();
        Boards boards;
        kvxsim::BoardOptions verhalten;
        if (wann == "page")
            verhalten.silentFrom = "#1";
        else if (wann == "detection" || wann == "probe")
            verhalten.silent = true;
        verhalten.wrongCrc = wann == "full";
        auto &platine = board(boards, 6, verhalten);
        const QByteArray inhalt = bild(8192);
        QProcess prozess;
        if (wann == "full")
            prozess.setStandardOutputFile("/dev/full");
        // A reader that is gone at once, as `| head -0` would be.
        const QStringList ohneLeser{"bash", "-c", "\"$@\" | true; exit ${PIPESTATUS[0]}", "bash"};
        // Without --json a failed output has many texts still to say.
        starte(prozess, {signal ? "--json" : "--lang=de", "-p", wann == "probe" ? "auto" : "6", datei("abbruch.dwq", inhalt)},
               wann == "pipe" ? ohneLeser : QStringList());
        if (signal != 0) {
            QVERIFY(platine.waitForReceived(wann == "page" ? 4 + 8193 : 1, 10000));
            ::kill(pid_t(prozess.processId()), signal);
        }
        const Lauf lauf = auswerten(prozess);
        QCOMPARE(lauf.status, status);
        if (signal == 0) {
            QVERIFY2(lauf.fehler.startsWith("kvxflash: Die Standardausgabe lässt sich nicht schreiben: ")
                         && lauf.fehler.count("kvxflash") == 1, qPrintable(lauf.fehler));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(platine.flash().data()), inhalt.size()), inhalt);
        } else if (wann == "probe") {
            QVERIFY(lauf.ergebnisse.isEmpty());
        } else {
            QCOMPARE(lauf.fuer("COM6").value("result").toString(), QString("aborted"));
            QCOMPARE(lauf.fuer("COM6").value("message").toString(), QString("Update abgebrochen !"));
        }
    }

    // The image is read once: rewritten after the first board was asked,
    // every board still gets the image as it was, and the record names it.
    void einBildFuerAlle()
    {
        Boards boards;
        auto &schnell = board(boards, 1);
        auto &langsam = board(boards, 2, {}, 11520);
        const QByteArray inhalt = bild(2 * 8192 + 3);
        QByteArray gepolstert = inhalt;
        gepolstert.append(3 * 8192 - inhalt.size(), '\xFF');
        const QString pfad = datei("einbild.dwq", inhalt);
        QProcess prozess;
        starte(prozess, {"--json", "-p", "1", "-p", "2", pfad});
        QVERIFY(schnell.waitForReceived(1, 10000));
        datei("einbild.dwq", bild(100));
        const Lauf lauf = auswerten(prozess);
        QCOMPARE(lauf.status, 0);
        for (auto *platine : {&schnell, &langsam})
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(platine->flash().data()), gepolstert.size()),
                     gepolstert);
        for (const QJsonObject &e : lauf.ergebnisse) {
            QCOMPARE(e.value("crc").toString(), crcHex(gepolstert));
            QCOMPARE(e.value("sha256").toString(), QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toHex());
        }
    }

    // The record under log rotation, removal, a full disk and a failing
    // sync: every line parses back to what happened, none is lost in silence
    // or left half written. The watch's status is its first failed board's,
    // above a lost record, and Ctrl+C during a detection adds nothing.
    void protokoll_data()
    {
        QTest::addColumn<QString>("stoerung");
        QTest::addColumn<int>("zeilenDanach");  // lines in the file at the path, header included
        QTest::newRow("moved away") << "move" << 3;
        QTest::newRow("removed") << "remove" << 3;
        QTest::newRow("disk full") << "full" << 2;
        QTest::newRow("sync fails") << "sync" << 2;
    }

    void protokoll()
    {
        QFETCH(QString, stoerung);
        QFETCH(int, zeilenDanach);
        leereOrdner();
        const QString pfad = ordner.filePath("rotation.log");
        QFile::remove(pfad);
        QFile::remove(pfad + ".1");
        // A name that would break a line: a backslash before a t, a tab and a line break.
        const QString name = "fw\\t\tneu\n.dwq";
        const QString bildpfad = datei(name, bild(10));
        // The counter's number is below --sn-first.
        const QStringList sn{"-r", "1", "--sn", "6:4:ascii", "--sn-overwrite", "--sn-counter",
                             datei("rotation-sn.txt", "5\n"), "--sn-first", "41"};
        const QByteArray vorigeSchicht = "time\tport\tdevice\tusb_serial\timage\tsha256\tcrc\tsn\tresult\tboard_crc\n"
                                         "2026-01-01T00:00:00Z\tCOM9\t-\t-\talt.dwq\t-\t-\t-\tok\t-\n";
        QStringList vorsatz;
        if (stoerung == "full" || stoerung == "sync")
            datei("rotation.log", vorigeSchicht);
        if (stoerung == "full")  // room for a few bytes of the next line
            vorsatz = QStringList{"prlimit", QString("--fsize=%1").arg(vorigeSchicht.size() + 20)};
        else if (stoerung == "sync")  // after the counter's lock and the check at the start; no leak check under ptrace
            vorsatz = QStringList{"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=fdatasync",
                                  "-e", "inject=fdatasync:error=EIO:when=3+"};
        QProcess prozess;
        starte(prozess, QStringList{"--watch", "--json", "--log", pfad} + sn + QStringList{bildpfad}, vorsatz);
        Boards boards;
        kvxsim::BoardOptions gezogen;
        gezogen.dropAt = "#1";
        board(boards, 1, gezogen);
        QList<QJsonObject> ergebnisse;
        QVERIFY(warteAufErgebnisse(prozess, ergebnisse, 1));
        if (stoerung == "move")
            QVERIFY(QFile::rename(pfad, pfad + ".1"));
        else if (stoerung == "remove")
            QVERIFY(QFile::remove(pfad));
        if (zeilenDanach == 3) {
            kvxsim::BoardOptions falscheCrc;
            falscheCrc.wrongCrc = true;
            auto &zweite = board(boards, 2, falscheCrc);
            QVERIFY(warteAufErgebnisse(prozess, ergebnisse, 2));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(zweite.flash().data()), 10), bild(6) + "0043");
            kvxsim::BoardOptions stumm;
            stumm.silent = true;
            QVERIFY(board(boards, 3, stumm).waitForReceived(1, 10000));
            ::kill(pid_t(prozess.processId()), SIGINT);
        }
        const Lauf lauf = auswerten(prozess);
        QCOMPARE(lauf.status, 4);
        QStringList ergebnisnamen;
        for (const QJsonObject &e : ergebnisse + lauf.ergebnisse)
            ergebnisnamen << e.value("result").toString();
        QCOMPARE(ergebnisnamen, zeilenDanach == 3 ? QStringList({"port", "protocol", "aborted"}) : QStringList("port"));

        QFile log(pfad);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray inhalt = log.readAll();
        const QList<QByteArray> zeilen = inhalt.split('\n');
        QCOMPARE(zeilen.size() - 1, zeilenDanach);
        if (zeilenDanach == 2) {
            QCOMPARE(inhalt, vorigeSchicht);
            QVERIFY2(lauf.fehler.contains("Das Protokoll " + pfad + " lässt sich nicht schreiben: "), qPrintable(lauf.fehler));
            QVERIFY2(lauf.fehler.contains("Nicht im Protokoll: "), qPrintable(lauf.fehler));
            return;
        }
        // The second board's line as a reader takes it apart.
        QStringList felder;
        for (const QByteArray &feld : zeilen.at(1).split('\t'))
            felder << feldLesen(feld);
        QCOMPARE(felder.at(0).right(6), QString("+05:30"));
        QVERIFY(std::abs(QDateTime::fromString(felder.at(0), Qt::ISODate).secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(felder.mid(4, 1) + felder.mid(7, 2), QStringList({name, "42,43", "protocol"}));
    }

    // Every attempt writes a number of its own, counted before the board
    // is touched: across parallel boards, a retry, a second program on the
    // same counter and a crash (SIGKILL), no number is given twice.
    void seriennummern()
    {
        leereOrdner();
        const QString zaehler = ordner.filePath("sn.txt");
        QFile::remove(zaehler);
        Boards boards;
        board(boards, 1);
        kvxsim::PtyBoardOptions einmalWeg;
        einmalWeg.board.dropAt = "#1";
        einmalWeg.reconnectAfterMs = 100;
        boards.push_back(std::make_unique<kvxsim::PtyBoard>(ordner.filePath("ports").toStdString(), 2, einmalWeg));
        const QByteArray inhalt = bild(8192);
        const QString pfad = datei("sn.dwq", inhalt);
        const QStringList sn{"--sn", "0x10:4:be", "--sn-overwrite", "--sn-counter", zaehler, "--sn-first", "1000"};
        const Lauf lauf = kvxflash(QStringList{"--json", "-r", "1", "-p", "1", "-p", "2"} + sn + QStringList{pfad});
        QCOMPARE(lauf.status, 0);
        QStringList genommen;
        for (int port : {1, 2}) {
            const QJsonObject e = lauf.fuer(QString("COM%1").arg(port));
            for (const QJsonValue v : e.value("sn_attempts").toArray())
                genommen << v["sn"].toString() + " " + v["result"].toString();
            QByteArray erwartet = inhalt;
            erwartet.replace(0x10, 4, QByteArray::fromHex(QByteArray::number(e.value("sn").toString().toUInt(), 16)
                                                              .rightJustified(8, '0')));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(boards.at(port - 1)->flash().data()), 8192), erwartet);
            QCOMPARE(e.value("board_crc").toString(), crcHex(erwartet));
        }
        genommen.sort();
        QCOMPARE(genommen.size(), 3);
        QCOMPARE(genommen.at(0).left(4) + genommen.at(1).left(4) + genommen.at(2).left(4), QString("100010011002"));
        QVERIFY(genommen.contains(QString("%1 port").arg(lauf.fuer("COM2")["sn_attempts"][0]["sn"].toString())));
        QVERIFY(lauf.fuer("COM2")["sn_attempts"][0]["message"].toString().endsWith(
            "Verbindung verloren vor der Antwort auf Seite 1 von 1."));

        kvxsim::BoardOptions haengt;
        haengt.silentFrom = "#1";
        auto &langsam = board(boards, 3, haengt);
        QProcess erster;
        starte(erster, QStringList{"-p", "3"} + sn + QStringList{pfad});
        QVERIFY(langsam.waitForReceived(4 + 8193, 10000));
        const Lauf zweiter = kvxflash(QStringList{"-p", "1"} + sn + QStringList{pfad});
        QCOMPARE(zweiter.status, 7);
        QVERIFY2(zweiter.fehler.contains("von einem anderen kvxflash benutzt"), qPrintable(zweiter.fehler));
        ::kill(pid_t(erster.processId()), SIGKILL);
        QVERIFY(erster.waitForFinished(5000));
        const Lauf danach = kvxflash(QStringList{"--json", "-p", "1"} + sn + QStringList{pfad});
        QCOMPARE(danach.fuer("COM1").value("sn").toString(), QString("1004"));

        // A counter behind a link is counted at its target, and the link
        // stays; a counter that cannot be written ends the board unflashed.
        QFile::rename(zaehler, zaehler + ".ziel");
        QVERIFY(QFile::link(zaehler + ".ziel", zaehler));
        const Lauf gelinkt = kvxflash(QStringList{"--json", "-p", "1"} + sn + QStringList{pfad});
        QCOMPARE(gelinkt.fuer("COM1").value("sn").toString(), QString("1005"));
        QVERIFY(QFileInfo(zaehler).isSymLink());
        QVERIFY(QDir(ordner.path()).mkdir("sn.txt.ziel.neu"));
        const Lauf ungeschrieben = kvxflash(QStringList{"--json", "-p", "1"} + sn + QStringList{pfad});
        QCOMPARE(ungeschrieben.status, 7);
        QCOMPARE(ungeschrieben.fuer("COM1").value("result").toString(), QString("counter"));
        QVERIFY2(ungeschrieben.fuer("COM1").value("message").toString().endsWith("lässt sich nicht schreiben: Ist ein Ordner"),
                 qPrintable(ungeschrieben.ausgabe));
        QDir(ordner.path()).rmdir("sn.txt.ziel.neu");
        QCOMPARE(kvxflash(QStringList{"--json", "-p", "1"} + sn + QStringList{pfad}).fuer("COM1").value("sn").toString(),
                 QString("1006"));
        // The bench's last number: of two boards one gets it, the other
        // fails untouched, and the watch ends by itself.
        boards.clear();
        leereOrdner();
        board(boards, 1);
        board(boards, 2);
        const Lauf letzte = kvxflash(QStringList{"--watch", "--json", "--sn-last", "1007"} + sn + QStringList{pfad});
        QCOMPARE(letzte.status, 2);
        QStringList ergebnisse{letzte.ergebnisse.value(0)["result"].toString(), letzte.ergebnisse.value(1)["result"].toString()};
        ergebnisse.sort();
        QCOMPARE(ergebnisse, QStringList({"file", "ok"}));
        QVERIFY2(letzte.fehler.contains("Die letzte Seriennummer dieser Werkbank, 1007, ist vergeben."), qPrintable(letzte.fehler));
    }

    // Boards that misbehave: a flood is a wrong answer, not a lost port; two
    // links to one device are one board; a board re-plugged while its old
    // run still ends is flashed once that run is over.
    void platinenVerhalten()
    {
        leereOrdner();
        Boards boards;
        kvxsim::BoardOptions flut;
        flut.floodFrom = "P";
        for (int port : {1, 2, 3})
            board(boards, port, flut);
        const Lauf geflutet = kvxflash({"--json", "-p", "1", "-p", "2", "-p", "3", datei("flut.dwq", bild(10))});
        for (const QJsonObject &e : geflutet.ergebnisse)
            QCOMPARE(e.value("result").toString(), QString("protocol"));

        leereOrdner();
        boards.clear();
        auto &einzige = board(boards, 4);
        QVERIFY(QFile::link(QString::fromStdString(einzige.slavePath()), ordner.filePath("ports/COM5")));
        const Lauf verdoppelt = kvxflash({"--json", "-p", "auto", datei("alias.dwq", bild(10))});
        QCOMPARE(verdoppelt.status, 0);
        QCOMPARE(verdoppelt.ergebnisse.size(), 1);

        leereOrdner();
        boards.clear();
        QProcess prozess;
        starte(prozess, {"--watch", "--json", "-t", "2", datei("steck.dwq", bild(10))});
        kvxsim::BoardOptions haengt;
        haengt.silentFrom = "e";
        board(boards, 1, haengt);
        QVERIFY(boards.back()->waitForReceived(2, 10000));
        boards.back().reset();  // pulled while its run waits for an answer ...
        board(boards, 1);       // ... and the next board on that socket
        QList<QJsonObject> ergebnisse;
        QVERIFY(warteAufErgebnisse(prozess, ergebnisse, 2));
        ::kill(pid_t(prozess.processId()), SIGINT);
        QVERIFY(prozess.waitForFinished(5000));
        QCOMPARE(ergebnisse.size(), 2);
        QCOMPARE(ergebnisse.last().value("result").toString(), QString("ok"));
    }
};

QTEST_GUILESS_MAIN(TestKvxflash)
#include "tst_kvxflash.moc"
