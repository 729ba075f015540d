#include "support/tls_http_server.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace {

// Made once with: openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
// -days 36500 -subj /CN=tv.test -addext subjectAltName=DNS:tv.test
const char Certificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATWgAwIBAgIUBr7zH7kELO0Y7V96djKLv+3UolkwCgYIKoZIzj0EAwIw
EjEQMA4GA1UEAwwHdHYudGVzdDAgFw0yNjEyMTMxMjE3NDZaGA8yMTI2MTExOTEy
MTc0NlowEjEQMA4GA1UEAwwHdHYudGVzdDBZMBMGByqGSM49AgEGCCqGSM49AwEH
A0IABFiLA6Fcw988BvWD94HHX1Jj0Nih1+3H0Gcot+aXN0M/BIMCYc6bGJsmPBLC
RZQs9XtMmDyc3W4zpK2hh1JHhCmjZzBlMB0GA1UdDgQWBBTHzutmB3lnAZCIhEHK
dGUexKJ8izAfBgNVHSMEGDAWgBTHzutmB3lnAZCIhEHKdGUexKJ8izAPBgNVHRMB
Af8EBTADAQH/MBIGA1UdEQQLMAmCB3R2LnRlc3QwCgYIKoZIzj0EAwIDSAAwRQIh
AKy7JFNT0jxjCN/Bm8IVn9Q6cvRspki96uVt4CfRXA+HAiAMLk7GhbZbjONWpZAe
jg3FllRZTrWCn7my7bJr4G894Q==
-----END CERTIFICATE-----
)";
const char Key[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg5yOihwjiZkCd7L25
EpY3W6Mjf/cwx67V6+yIKa1zPhWhRANCAARYiwOhXMPfPAb1g/eBx19SY9DYodft
x9BnKLfmlzdDPwSDAmHOmxibJjwSwkWULPV7TJg8nN1uM6StoYdSR4Qp
-----END PRIVATE KEY-----
)";

}  // namespace

TlsHttpServer::TlsHttpServer(QByteArray answer) : answer_(std::move(answer)) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(QByteArray(Certificate)));
    configuration.setPrivateKey(QSslKey(QByteArray(Key), QSsl::Ec));
    server_.setSslConfiguration(configuration);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
        while (auto* socket = static_cast<QSslSocket*>(server_.nextPendingConnection())) {
            const qsizetype request = requests_.size();
            requests_.append(QByteArray());
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
                requests_[request] += socket->readAll();
                if (requests_[request].contains("\r\n\r\n")) {
                    socket->write(answer_);
                    socket->disconnectFromHost();
                }
            });
        }
    });
    server_.listen(QHostAddress::LocalHost);
}
