#include "support/ScriptedServer.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

namespace tallowby::test {

namespace {

/// Made for the tests; nobody trusts it.
constexpr const char *kUntrustedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQge9RZRohJLgYAaMzA
70ZQBnM1YjuQJaLjh1VUNcm6TR+hRANCAARXtquuRRCXb/AK6rmZO2hhvCcAJLvi
myEgtrkprqt8+x1U2JG8ucCJgaAG+ykxLWG0gsoY/AMvYKaOl4HBHIVZ
-----END PRIVATE KEY-----
)";
constexpr const char *kUntrustedCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBgDCCASWgAwIBAgIUNBHGAKVPUSag59ZfHQWmzuYWqQ8wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTEyMzA1NTE1MFoYDzIxMjYxMDMw
MDU1MTUwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARXtquuRRCXb/AK6rmZO2hhvCcAJLvimyEgtrkprqt8+x1U2JG8ucCJ
gaAG+ykxLWG0gsoY/AMvYKaOl4HBHIVZo1MwUTAdBgNVHQ4EFgQU8EhyhJ+8Wqjr
7j8W0vXMzb2CfKgwHwYDVR0jBBgwFoAU8EhyhJ+8Wqjr7j8W0vXMzb2CfKgwDwYD
VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEApYH98YcyYAtUfWxdKb7S
5gN7HeSO1VdcTHFVXBunsJICIQCo5d/SMCm0RKBvJTmolwz+A+1780VAQ6p8khvO
PEs4qg==
-----END CERTIFICATE-----
)";

/// Headers and as many bytes after them as they promise.
bool isWhole(const QByteArray &request) {
    const auto end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        return false;
    }
    const QByteArray headers = request.left(end).toLower();
    const auto length = headers.indexOf("content-length:");
    const qsizetype promised = length < 0 ? 0 : headers.mid(length + 15).split('\r').first().trimmed().toLongLong();
    return request.size() >= end + 4 + promised;
}

} // namespace

QSslConfiguration untrustedTls() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(kUntrustedCertificate)));
    tls.setPrivateKey(QSslKey(QByteArray(kUntrustedKey), QSsl::Ec));
    return tls;
}

ScriptedServer::ScriptedServer(Answer answer, const std::optional<QSslConfiguration> &tls)
    : m_answer(std::move(answer)) {
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] { accept(); });
    m_server->listen(QHostAddress::LocalHost);
}

void ScriptedServer::accept() {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        QObject::connect(socket, &QTcpSocket::readyRead, m_server.get(), [this, socket] { receive(*socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        receive(*socket);
    }
}

void ScriptedServer::receive(QTcpSocket &socket) {
    const QByteArray request = socket.property("request").toByteArray() + socket.readAll();
    socket.setProperty("request", request);
    if (isWhole(request)) {
        socket.setProperty("request", QByteArray());
        m_requests << request;
        m_answer(request, socket);
    }
}

ScriptedServer::Answer ScriptedServer::saying(const QByteArray &bytes) {
    return [bytes](const QByteArray &, QTcpSocket &socket) {
        socket.write(bytes);
        socket.disconnectFromHost();
    };
}

ScriptedServer::Answer ScriptedServer::answering(const QByteArray &statusLine, const QByteArray &headers,
                                                 const QByteArray &body) {
    return saying("HTTP/1.1 " + statusLine + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
                  headers + "\r\n" + body);
}

} // namespace tallowby::test
