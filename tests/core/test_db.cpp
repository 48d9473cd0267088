#include <QtTest>
class TestDb : public QObject { Q_OBJECT };
QTEST_MAIN(TestDb)
#include "test_db.moc"
