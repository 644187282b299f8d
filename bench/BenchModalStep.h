#pragma once
// Benches that open a modal dialog run their timed step from inside it.
#include <QApplication>
#include <QTimer>

#include <functional>

namespace ZQTarvel {

// Runs the step once the modal dialog of the class is up.
template <class T>
void bench_when_up(std::function<void(T*)> step)
{
    QTimer::singleShot(0, [step] {
        if (T* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            step(d);
            return;
        }
        bench_when_up<T>(step);
    });
}

} // namespace ZQTarvel
