#pragma once
// Answers the size query of other programs on the local socket. Every client is read
// without waiting: a valid request is answered, garbage, silence past a short time and
// the oldest connection is dropped when too many are open, so the window never waits on a client.

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;

class SizeQueryServer : public QObject {
    Q_OBJECT
public:
    // size gives the image's width and height (0, 0 without an image).
    explicit SizeQueryServer(std::function<std::pair<int, int>()> size, QObject* parent = nullptr);
    ~SizeQueryServer() override;
    // Listens at the path (another running program keeps its own socket); false on failure.
    bool listen(const QString& path);
    int openClients() const { return int(live_.size()); }

    static constexpr int kMaxClients = 16;
    static constexpr int kSilenceMs = 50;  // a client that has not asked by then is dropped

private:
    void accept();
    void serve(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    void forget(QLocalSocket* socket);

    std::function<std::pair<int, int>()> size_;
    QLocalServer* server_ = nullptr;
    std::vector<QLocalSocket*> live_;  // connections still waiting for their request
};
