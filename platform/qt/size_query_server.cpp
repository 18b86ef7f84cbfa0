/*
 * Answers size queries on a local socket without ever blocking on a client. A new connection
 * passes from accept, which checks its user and the client limit, to serve, which wires its
 * signals and starts a silence timer. It then ends either with a reply or in drop. live_ holds the
 * sockets still waiting for a request, and forget takes a socket out on both ways.
 */
#include "platform/qt/size_query_server.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <algorithm>

#include "platform/size_query.h"

SizeQueryServer::SizeQueryServer(std::function<std::pair<int, int>()> size, QObject* parent)
    : QObject(parent), size_(std::move(size)) {}

SizeQueryServer::~SizeQueryServer() {
    if (server_) {
        // The path is read before close, because closing clears the server's name.
        const QString path = server_->fullServerName();
        server_->close();
        QFile::remove(path);
    }
}

bool SizeQueryServer::listen(const QString& path) {
    if (path.isEmpty())
        return false;
    int w, h;
    // A program that already answers keeps the socket; a dead one's socket is cleared.
    if (querySize(path.toStdString(), w, h, 200) == SizeQueryResult::Answered)
        return false;
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(4 * kMaxClients);
    if (!server_->listen(path))
        return false;
    connect(server_, &QLocalServer::newConnection, this, &SizeQueryServer::accept);
    return true;
}

void SizeQueryServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsThisUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A flood of idle connections cannot crowd out a real query: the oldest makes room.
        if (!live_.empty() && int(live_.size()) >= kMaxClients)
            drop(live_.front());
        serve(socket);
    }
}

void SizeQueryServer::forget(QLocalSocket* socket) {
    live_.erase(std::remove(live_.begin(), live_.end(), socket), live_.end());
}

void SizeQueryServer::drop(QLocalSocket* socket) {
    forget(socket);
    // Cutting the signals first keeps abort, which emits disconnected, from calling drop a second
    // time.
    socket->disconnect(this);
    socket->abort();
    // Deletion is deferred because drop can run inside a signal of this very socket or of its
    // child timer.
    socket->deleteLater();
}

void SizeQueryServer::serve(QLocalSocket* socket) {
    // Appending keeps live_ in order of arrival, so accept finds the oldest at the front.
    live_.push_back(socket);
    auto* silence = new QTimer(socket);
    silence->setSingleShot(true);
    connect(silence, &QTimer::timeout, this, [this, socket] { drop(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, silence] {
        // A request may arrive in pieces, so the bytes so far stay on the socket: "SI" is
        // Incomplete, and a later "ZE\n" makes it Valid.
        std::string received = socket->property("received").toByteArray().toStdString();
        received += socket->read(kSizeRequestLimit).toStdString();
        socket->setProperty("received", QByteArray::fromStdString(received));
        switch (judgeSizeRequest(received)) {
        case SizeRequest::Incomplete: return;
        case SizeRequest::Garbage: drop(socket); return;
        case SizeRequest::Valid: break;
        }
        const auto [w, h] = size_();
        // From here neither the timer nor a newer client may drop the socket, or the abort could
        // cut off the reply.
        silence->stop();
        forget(socket);
        socket->disconnect(this);
        socket->write(QByteArray::fromStdString(sizeReply(w, h)));
        socket->flush();
        // Unlike abort, this lets bytes still waiting be written before the socket closes.
        socket->disconnectFromServer();
        socket->deleteLater();
    });
    silence->start(kSilenceMs);
}
