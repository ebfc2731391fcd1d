#include "GameClient.h"
#include "ServerProcess.h"

#include <database/LocalDB.h>

#include <support/InstallationTree.h>
#include <support/Literal.h>
#include <support/Rows.h>
#include <support/ShortLock.h>
#include <support/TlsServer.h>

#include <QtTest>

using namespace AccountProtocol;
using namespace LobbyProtocol;

namespace {

constexpr quint32 TOURNAMENT = 3001; // where more than ten play

} // namespace

class tst_gameserver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_usWebPort = StartServer(m_webServer, QStringLiteral(WEBSERVER_PATH),
                                  {"--database"_s, m_dir.filePath("web.sqlite"_s), "--key"_s, "k&"_s});
        m_certificates.Make("A"_s, "127.0.0.1"_s, false);
        m_keys = QStringList{"--certificate"_s, m_certificates.GetFile("made.pem"_s), "--private-key"_s,
                             m_certificates.GetFile("server.key"_s)};
        m_usPort = StartGameServer(m_server, m_keys + QStringList{"--idle-ms"_s, "700"_s, "--web-server"_s,
                                                                  "http://127.0.0.1:%1"_s.arg(m_usWebPort),
                                                                  "--web-key"_s, "k&"_s});
        QVERIFY(m_usWebPort != 0);
        QVERIFY(m_usPort != 0);
    }

    void cleanupTestCase() { m_server.close(); }

    void Logins_data()
    {
        const auto refused = [](const QString &nickname, ERefusal reason) {
            return Payload::Encode(SRefusal{nickname, reason});
        };
        const QByteArray magnolia =
            Payload::Encode(SAccount{"Magnolia"_s, GlobalDefines::MONEYTYPE_EURO, 125050, 20000});
        AddRows<QString, QString, QByteArray>(
            {"nickname", "password", "answer"},
            {{"known, in capitals", "MAGNOLIA"_s, "river"_s, magnolia},
             {"wrong password", "magnolia"_s, "guest"_s, refused("magnolia"_s, RF_WRONG_PASSWORD)},
             {"no nickname", ""_s, "guest"_s, refused(""_s, RF_BAD_NICKNAME)},
             {"control character", "Z\to"_s, "guest"_s, refused("Z\to"_s, RF_BAD_NICKNAME)}});
    }
    void Logins()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, password);
        QFETCH(QByteArray, answer);
        const bool accepted = answer.startsWith(SAccount::TAG);
        const QByteArray seat = Payload::ToPackets(LobbyProtocol::GROUP, {Payload::Encode(SSeatRequest{1002})});
        CGameClient client(m_usPort);
        QElapsedTimer time;
        time.start();
        client.write(Login(nickname, password) + seat + OnAccount(LOGOUT) + seat);
        QCOMPARE(client.ReadRecord(), answer);
        QVERIFY(accepted || time.elapsed() >= 400);
        const QByteArray noSeat = Payload::Encode(SSeatAnswer{1002, SR_NOT_LOGGED_IN, 0});
        QCOMPARE(client.ReadRecord() == noSeat, !accepted);
        QCOMPARE(client.ReadRecord(), noSeat);
    }

    void SeatsAroundATable()
    {
        using TSeats = QVector<TableProtocol::SSeat>;
        const auto has = [](const TSeats &seats, const QString &nickname, quint16 place) {
            return std::count_if(seats.begin(), seats.end(), [&](const TableProtocol::SSeat &seat) {
                       return seat.strNickname == nickname && (place == 0 || seat.usPlace == place);
                   }) == 1;
        };
        CGameClient first(m_usPort);
        const quint16 place = first.TakeSeat(Login("Zoë"_s, "guest"_s), 1036);
        QVERIFY(first.SeesSeats([&](const TSeats &seats) { return has(seats, "Zoë"_s, place); }));
        const TableProtocol::SSeat player = first.m_seats.seats.constFirst();
        {
            CGameClient second(m_usPort); // by the name of a simulated player, who makes way
            QCOMPARE(second.TakeSeat(Login(player.strNickname, "guest"_s), 1036), player.usPlace);
            QVERIFY(first.SeesSeats([&](const TSeats &seats) {
                return has(seats, player.strNickname, player.usPlace) && seats.constFirst().usPicture == 0;
            }));
            QCOMPARE(second.TakeSeat(QByteArray(), 1036), player.usPlace);
        }
        QVERIFY(first.SeesSeats([&](const TSeats &seats) { return !has(seats, player.strNickname, 0); }));
        // Of a tournament, the ten places around one table.
        CGameClient third(m_usPort);
        const quint16 far = third.TakeSeat(Login("Zoë"_s, "guest"_s), TOURNAMENT);
        QVERIFY(far > TableProtocol::PLACES_AROUND);
        QVERIFY(third.SeesSeats([&](const TSeats &seats) { return has(seats, "Zoë"_s, far); }));
        for (const TableProtocol::SSeat &seat : qAsConst(third.m_seats.seats))
            QCOMPARE((seat.usPlace - 1) / 10, (far - 1) / 10);
    }

    // A token is good for its user and its machine, over a restart of the server too, until the user's password is
    // another one, or it is taken back, be it while the file can't be written.
    void Tokens()
    {
        const QString file = m_dir.filePath("tokens"_s);
        QProcess server;
        const auto restart = [&](const QString &accounts) {
            server.kill(); // nothing has to be said goodbye to
            server.waitForFinished();
            return StartGameServer(server, m_keys + QStringList{"--tokens"_s, file, "--accounts"_s, accounts});
        };
        quint16 port = restart(QStringLiteral(ACCOUNTS_PATH));
        CGameClient first(port);
        CGameClient second(port);
        QString tokens[2];
        for (CGameClient *client : {&first, &second}) {
            QCOMPARE(client->LogIn(Login("Magnolia"_s, "river"_s)), '+');
            tokens[client == &second] = client->m_token.strToken;
        }
        QVERIFY(tokens[0].size() == TOKEN_LENGTH && tokens[0] != tokens[1]);
        const QByteArray content = ReadFile(file);
        QVERIFY(!content.contains(tokens[0].toLatin1()) && content.contains("magnolia"));

        QFile newcomers(m_dir.filePath("newcomers"_s)); // has the account for any nickname alone
        QVERIFY(newcomers.open(QIODevice::WriteOnly));
        newcomers.write(ReadFile(QStringLiteral(ACCOUNTS_PATH)).split('}').constFirst() + "}]");
        newcomers.close();
        CGameClient newcomer(restart(newcomers.fileName()));
        QCOMPARE(newcomer.LogIn(CGameClient::TokenLogin("Magnolia"_s, tokens[0])), char(RF_TOKEN_ENDED));

        port = restart(QStringLiteral(ACCOUNTS_PATH));
        CGameClient again(port);
        CGameClient thief(port);
        QCOMPARE(thief.LogIn(CGameClient::TokenLogin("Old Tom"_s, tokens[0])), char(RF_TOKEN_ENDED));
        QCOMPARE(again.LogIn(CGameClient::TokenLogin("magnolia"_s, tokens[0])), '+');
        QVERIFY(again.m_token.strToken.isEmpty()); // it keeps the one that it has
        again.write(OnAccount(LEAVE));
        QCOMPARE(again.LogIn(CGameClient::TokenLogin("magnolia"_s, tokens[0])), '+');
        QCOMPARE(thief.LogIn(CGameClient::TokenLogin("Magnolia"_s, tokens[1])), '+');
        {
            const CShortLock lock(file, "BEGIN EXCLUSIVE"_s, 2500);
            again.write(OnAccount(LOGOUT_EVERYWHERE));
            again.write(OnAccount(GET_BALANCES)); // of nobody
            QTRY_COMPARE(thief.state(), QAbstractSocket::UnconnectedState);
            for (const QString &token : tokens)
                QCOMPARE(again.LogIn(CGameClient::TokenLogin("Magnolia"_s, token)), char(RF_TOKEN_ENDED));
        }
        CLocalDB stored(file, true, true);
        QVERIFY(stored.Init());
        QHash<QString, QVariant> row;
        QTRY_VERIFY(stored.SelectOne(row, "tbl_token"_s, {"COUNT(*)"_s}, {}) && row["COUNT(*)"_s] == 0);
        server.close();
    }

    // Nobody gets in over a connection that others can read.
    void PlainConnection()
    {
        QProcess server;
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, StartGameServer(server, {"--plain"_s}));
        QVERIFY(client.waitForConnected());
        client.write(Login("Magnolia"_s, "river"_s));
        const QByteArray refused = OnAccount(Payload::Encode(SRefusal{"Magnolia"_s, RF_UNPROTECTED}));
        QByteArray answer;
        QTRY_VERIFY((answer += client.readAll()).contains(refused));
        server.close();
    }

    void WebSessions()
    {
        const auto request = [](const QString &machine) {
            return OnAccount(Payload::Encode(SWebRequest{38, machine}));
        };
        const QByteArray login = Login("Zoë"_s, "guest"_s);
        const QByteArray none = Payload::Encode(SWebSession{38, QString()});
        CGameClient client(m_usPort);
        client.write(request("desk"_s));
        QCOMPARE(client.ReadRecord(), none);
        client.write(login + request(QString())); // which the web server refuses
        QVERIFY(client.ReadRecord().startsWith(SAccount::TAG));
        QCOMPARE(client.ReadRecord(), none);
        client.write(request("desk"_s) + OnAccount(LOGOUT) + login); // no answer: its login has ended
        QVERIFY(client.ReadRecord().startsWith(SAccount::TAG));
        // More at once, and of more machines, than any client needs.
        int given = 0;
        client.write(request("desk"_s).repeated(30));
        for (int i = 0; i < 30; ++i)
            given += client.ReadRecord() == none ? 0 : 1;
        QCOMPARE(given, 8);
        for (int i = 0; i < 10; ++i) {
            client.write(request(QString::number(i)));
            given += client.ReadRecord() == none ? 0 : 1;
        }
        QCOMPARE(given, 8 + 7);
        m_webServer.close();
        client.write(login + request("desk"_s));
        QVERIFY(client.ReadRecord().startsWith(SAccount::TAG));
        QCOMPARE(client.ReadRecord(), none);
    }

    // Those of the file are among them, and the numbers of players change at all of them.
    void MadeTables()
    {
        constexpr int COUNT = 5000;
        QProcess server;
        CGameClient client(
            StartGameServer(server, m_keys + QStringList{"--tables"_s, QString::number(COUNT), "--seed"_s, "7"_s}));
        client.write(Payload::ToPackets(LobbyProtocol::GROUP, {GET_LIST}));
        QHash<quint32, quint16> players;
        STable table;
        QByteArray record;
        while (Payload::Decode(record = client.ReadRecord(), table)) {
            QVERIFY(table.usPlayers <= table.usPlaces);
            players.insert(table.uiID, table.usPlayers);
        }
        QCOMPARE(record, Payload::Encode(SListEnd{COUNT}));
        QCOMPARE(players.size(), COUNT);
        QVERIFY(players.contains(1002));
        SPlayerCounts counts;
        for (int changed = 0; changed < COUNT; changed += int(counts.counts.size())) {
            counts.counts.clear();
            QVERIFY(Payload::Decode(client.ReadRecord(), counts));
            for (const SPlayerCount &count : qAsConst(counts.counts))
                QVERIFY(players.take(count.uiTableID) != count.usPlayers);
        }
        QVERIFY(players.isEmpty());
        server.close();
    }

    // A row's name is the reason that the server tells.
    void Nonsense_data()
    {
        const QByteArray good = Payload::ToPackets(LobbyProtocol::GROUP, {GET_LIST});
        const QByteArray login = Login(QString(), QString());
        AddRows<QByteArray>(
            {"bytes"},
            {{"a size that no packet has", QByteArray(good).replace(ucPacketSizePos, 2, QByteArray("\x0A\0", 2))},
             {"that no packet has", QByteArray(good).replace(ucPacketSizePos, 2, QByteArray("\0\x80", 2))},
             {"records that don't fill it", QByteArray(good).replace(ucPacketSizePos + 2, 1, "\x05")},
             {"don't fill it", QByteArray(good).replace(ucPacketSizePos + 2, 1, QByteArray(1, '\0'))},
             {"an unknown group", QByteArray(good).replace("LOBB", "LOBX")},
             {"an unknown tag", QByteArray(good).replace("GLST", "TBLE")},
             {"a list request with a body", Payload::ToPackets(LobbyProtocol::GROUP, {"GLST1"})},
             {"a malformed seat request", Payload::ToPackets(LobbyProtocol::GROUP, {"SEAT"})},
             {"an unknown or malformed record", QByteArray(login).replace("LGIN", "LGOK")},
             {"an unknown or malformed record on", OnAccount(Payload::Encode(SWebRequest{40, QString()}))},
             {"more than one record",
              QByteArray(login + login.mid(11)).replace(9, 1, QByteArray(1, char(2 * login.size() - 11)))},
             {"left a packet half-sent", good + good.left(12)},
             {"doesn't read", good.repeated(20000)}});
    }
    void Nonsense()
    {
        QFETCH(QByteArray, bytes);
        CGameClient other(m_usPort);
        CGameClient client(m_usPort);
        client.write(bytes);
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
        QByteArray log;
        QTRY_VERIFY2((log += m_server.readAllStandardError()).contains(QTest::currentDataTag()), log.constData());
        const QByteArray request = Payload::ToPackets(LobbyProtocol::GROUP, {GET_LIST});
        for (const char &byte : request) { // for the server to put together
            other.write(&byte, 1);
            other.flush();
        }
        QVERIFY(!other.ReadRecord().isEmpty());
    }

    // A row's name is what the server says of the file.
    void BadFiles_data()
    {
        const QByteArray table = "[{'id':1,'name':'Vega','type':'N','game':'HOLD','limit':'N','money':'R','low':1,"
                                 "'high':2,'places':6,'players':3}]";
        const QByteArray hash = "$argon2id$v=19$m=65536,t=2,p=1$vzuYlHQIdDX/fYEbDOnIdA$"
                                "6MuPJbzSl3A3BXOMR6Lw9+26XbuNOMsrQUAKtTh37og";
        const QByteArray account = "{'currency':'R','real':0,'play':1,'password':'" + hash + "'}";
        CCertificates certificates;
        const QSslCertificate expired = certificates.Make("A"_s, "127.0.0.1"_s, true);
        AddRows<QString, QByteArray>(
            {"option", "content"}, // with single quotes
            {{"row 2: nickname \"\" is another row's", "--accounts"_s, "[" + account + "," + account + "]"},
             {"row 1: \"nickname\"", "--accounts"_s, "[{'nickname':' Vega'," + account.mid(1) + "]"},
             {"row 1: \"password\"", "--accounts"_s, "[" + QByteArray(account).replace("$m=", "$n=") + "]"},
             {"row 1: \"nick\" is not a known key", "--accounts"_s, "[{'nick':'Vega'," + account.mid(1) + "]"},
             {"malformed at byte", "--data"_s, QByteArray(table).replace("3}]", "3,}]")},
             {"row 2: not an object", "--data"_s, QByteArray(table).replace("}]", "},7]")},
             {"row 1: \"game\"", "--data"_s, QByteArray(table).replace("HOLD", "HULD")},
             {"row 1: \"low\"", "--data"_s, QByteArray(table).replace("'low':1", "'low':1.5")},
             {"row 1: \"players\"", "--data"_s, QByteArray(table).replace(":3}", ":7}")},
             {"not a PEM file of certificates", "--certificate"_s, "-----BEGIN CERTIFICATE-----"},
             {"not a PEM file of a private key", "--private-key"_s, "-----BEGIN EC PRIVATE KEY-----"},
             {"isn't the key of", "--private-key"_s, ReadFile(m_certificates.GetFile("A.key"_s))},
             {"has expired", "--certificate"_s, expired.toPem()}});
    }
    void BadFiles()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, content);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(content.replace('\'', '"'));
        file.close();
        QProcess server;
        server.start(QStringLiteral(GAMESERVER_PATH),
                     QStringList{"--data"_s, QStringLiteral(TABLES_PATH)} + m_keys +
                         QStringList{option, file.fileName()}); // in place of a good one
        QVERIFY(server.waitForFinished());
        QCOMPARE(server.exitCode(), 1);
        const QByteArray error = server.readAllStandardError();
        QVERIFY2(error.contains(file.fileName().toUtf8() + ": " + QTest::currentDataTag()), error.constData());
    }

private:
    static QByteArray OnAccount(const QByteArray &record) { return CGameClient::OnAccount(record); }
    static QByteArray Login(const QString &nickname, const QString &password)
    {
        return CGameClient::Login(nickname, password);
    }

    // Starts another game server, which has further options.
    quint16 StartGameServer(QProcess &process, const QStringList &options)
    {
        return StartServer(
            process, QStringLiteral(GAMESERVER_PATH),
            QStringList{"--data"_s, QStringLiteral(TABLES_PATH), "--accounts"_s, QStringLiteral(ACCOUNTS_PATH)} +
                options);
    }

    CCertificates m_certificates;
    QStringList m_keys; // options
    QTemporaryDir m_dir;
    QProcess m_webServer;
    quint16 m_usWebPort = 0;
    QProcess m_server;
    quint16 m_usPort = 0;
};

QTEST_GUILESS_MAIN(tst_gameserver)
#include "tst_gameserver.moc"
