// Feeds random bytes to the block reader: it must never crash, hang or leak,
// and a class without members must write back exactly what it wrote.
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQMemIStream.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlStringMapArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace ZQTarvel;

namespace {

// Two small classes, registered as B and R, give the reader something to build from the input: Bag
// adds no members of its own, while Rich has members of several kinds and nests both classes. Each
// run takes up to 64 objects in turn from one stream and writes each to text. A Bag's text is also
// read into a second Bag and written again, and a difference aborts the run.
class Bag : public ZQObject
{
public:
    Bag() { register_class(); }
    Bag(const Bag& o) = default;
    void register_class() override { ZQObject::register_class("B", &create); }
    static int create(ZQObject** out, const ZQObject* s) { return zq_create_as<Bag>(out, s, "B"); }
};

class Rich : public ZQObject
{
public:
    Rich() { register_class(); }
    Rich(const Rich&) = delete;
    void register_class() override { ZQObject::register_class("R", &create); }
    // The source object is ignored because Rich cannot be copied: the result is a new, empty one,
    // where Bag's create passes its source on.
    static int create(ZQObject** out, const ZQObject*)
    {
        *out = new Rich();
        return ZQErrC_ok;
    }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& p, int flags) override
    {
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "i", ZQSrlValue<int>(m_i, 0)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "d", ZQSrlValue<double>(m_d, 0.0), true));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "v", ZQSrlValueVector<int>(m_v)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "m", ZQSrlStringMapArray(m_map, true)));
        ZQ_CHECK(zq_srl_string(*this, in, out, p, "s", m_s, true));
        // Rich holds further Rich objects here, so an input can nest them and re-enter this
        // method.
        ZQ_CHECK(zq_srl_object(*this, in, out, p, "c", ZQSrlObjectArray<Rich>(m_children, flags)));
        ZQ_CHECK(zq_srl_object(*this, in, out, p, "b", ZQSrlObjectArray<Bag>(m_bags, flags)));
        return ZQErrC_ok;
    }
    int m_i = 0;
    double m_d = 0;
    std::vector<int> m_v;
    ZQPtrArrayIndex<std::string, std::string> m_map;
    std::string m_s;
    ZQPtrArray<Rich> m_children;
    ZQPtrArray<Bag> m_bags;
};

// Runs during static initialisation. The constructors register too, but only once an object
// exists, and the reader needs the names before that.
const bool s_ready = [] {
    zq_register_class("B", &Bag::create);
    zq_register_class("R", &Rich::create);
    ZQError::instance()->set_stream(nullptr, 5);
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built with the explicit size, so zero bytes inside the input are kept.
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZQMemIStream in(text);
    for (int blocks = 0; blocks < 64; ++blocks) {
        // Declared outside the try so that the handler can reach it, and null on each turn so that
        // deleting it is harmless when nothing was made.
        ZQObject* object = nullptr;
        int status = ZQErrC_ok;
        try {
            status = zq_read_new_object(in, object, 0);
        } catch (const ZQErrDetails&) {
            delete object; // a failed read still hands over what it made
            break;
        }
        // Takes ownership before the status test, so an object that came with a failing status is
        // freed on the break too.
        std::unique_ptr<ZQObject> owner(object);
        if (!object || error_is_failure(status))
            break;
        try {
            std::string first;
            // A failed write or read-back shows as a difference below.
            (void)zq_object_to_text(*object, first, 0);
            if (dynamic_cast<Bag*>(object)) {
                Bag again;
                (void)zq_read_object_text(first, again, 0);
                std::string second;
                (void)zq_object_to_text(again, second, 0);
                if (second != first)
                    std::abort();
            }
        } catch (const ZQErrDetails&) {
            break;
        }
    }
    // The error object is shared by all runs in the process, so it is cleared before the next
    // input.
    ZQError::instance()->clear();
    return 0;
}
